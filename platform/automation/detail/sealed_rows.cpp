#include "platform/automation/detail/sealed_rows.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "platform/automation/detail/refusal.h"

namespace quellar::platform::automation::detail {
namespace {

// A row in the file: its number, style and cell count, then per cell the
// index of its content's alternative, its style and its content (a number or
// day as 8 bytes, a logical as 1, a text or formula as its length and bytes).

// A row is gathered in memory and written with one call.
template <typename T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out += text;
}

constexpr const char* kUnreadable = "the sheet's rows cannot be read back from their temporary file: ";

[[noreturn]] void Unreadable() {
  Decline(kUnreadable + std::string(errno != 0 ? std::strerror(errno) : "it ends early"));
}

template <typename T>
T Take(std::FILE* file) {
  T value;
  if (fread_unlocked(&value, sizeof value, 1, file) != 1) Unreadable();
  return value;
}

std::string TakeText(std::FILE* file) {
  std::string text(Take<uint32_t>(file), '\0');
  if (!text.empty() && fread_unlocked(text.data(), 1, text.size(), file) != text.size()) Unreadable();
  return text;
}

struct PutContent {
  std::string& out;
  void operator()(std::monostate) const {}
  void operator()(double n) const { Put(out, n); }
  void operator()(const std::string& s) const { PutText(out, s); }
  void operator()(bool b) const { Put(out, static_cast<uint8_t>(b)); }
  void operator()(const Date& d) const { Put(out, d.dayNumber()); }
  void operator()(const Formula& f) const { PutText(out, f.text); }
};

CellContent TakeContent(std::FILE* file, uint8_t alternative) {
  switch (alternative) {
    case 0:
      return std::monostate{};
    case 1:
      return Take<double>(file);
    case 2:
      return TakeText(file);
    case 3:
      return Take<uint8_t>(file) != 0;
    case 4:
      return Date::FromDayNumber(Take<int64_t>(file));
    case 5:
      return Formula{TakeText(file)};
    default:
      Unreadable();
  }
}

}  // namespace

bool SealedRows::add(int32_t row, const RowData& data) {
  if (failed_) return false;
  if (!file_) {
    file_.reset(std::tmpfile());
    if (!file_) {
      failed_ = true;
      return false;
    }
  }
  std::string& out = row_;
  out.clear();
  Put(out, row);
  Put(out, data.style);
  Put(out, static_cast<uint32_t>(data.cells.size()));
  for (const Cell& cell : data.cells) {
    Put(out, static_cast<uint8_t>(cell.content.index()));
    Put(out, cell.style);
    std::visit(PutContent{out}, cell.content);
  }
  std::FILE* file = file_.get();
  std::fwrite(out.data(), 1, out.size(), file);
  // A failed write (a full disk) shows at the latest when the rows are read
  // back, with its reason; from then on the rows stay in memory.
  if (std::ferror(file) && !failed_) {
    failed_ = true;
    writeError_ = errno;
  }
  last_ = row;
  ++count_;
  return true;
}

void SealedRows::forEach(const std::function<void(int32_t, const RowData&)>& visit) const {
  if (count_ == 0) return;
  if (writeError_ != 0) Decline(kUnreadable + std::string("a write to it failed: ") + std::strerror(writeError_));
  std::FILE* file = file_.get();
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file) || std::fseek(file, 0, SEEK_SET) != 0) Unreadable();
  RowData data;
  for (size_t i = 0; i < count_; ++i) {
    const int32_t row = Take<int32_t>(file);
    data.style = Take<uint32_t>(file);
    data.cells.resize(Take<uint32_t>(file));
    for (Cell& cell : data.cells) {
      const uint8_t alternative = Take<uint8_t>(file);
      cell.style = Take<uint32_t>(file);
      cell.content = TakeContent(file, alternative);
    }
    visit(row, data);
  }
  // Further rows go after the last one.
  if (std::fseek(file, 0, SEEK_END) != 0) Unreadable();
}

void SealedRows::takeInto(std::map<int32_t, RowData>& rows) {
  forEach([&](int32_t row, const RowData& data) { rows.emplace(row, data); });
  file_.reset();
  failed_ = false;
  writeError_ = 0;
  last_ = 0;
  count_ = 0;
}

}  // namespace quellar::platform::automation::detail
