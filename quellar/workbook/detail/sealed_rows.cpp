#include "quellar/workbook/detail/sealed_rows.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "quellar/workbook/cell_text.h"
#include "quellar/workbook/write_error.h"

namespace quellar::workbook::detail {
namespace {

// A row in the file: the length of the rest of its record, its number, style
// and cell count, then per cell the index of its content's alternative, its
// style and its content (a number or day as 8 bytes, a logical as 1, a
// formula as its length and bytes, a text as the length and bytes of all but
// its trailing blanks and their count, since texts padded to their column's
// width are most of a sheet's bytes). A record is read back with one call.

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
// The file is read back in blocks of this size.
constexpr size_t kReadBlock = 1 << 20;

[[noreturn]] void Unreadable() {
  throw WriteError(kUnreadable + std::string(errno != 0 ? std::strerror(errno) : "it ends early"));
}

// The records of the file from its start, read in large blocks past the
// stream's small buffer.
class RecordReader {
 public:
  explicit RecordReader(int fd) : fd_(fd) {}

  // The next record, valid until the next call.
  std::string_view next() {
    uint32_t length = 0;
    std::memcpy(&length, need(sizeof length).data(), sizeof length);
    pos_ += sizeof length;
    const std::string_view record = need(length);
    pos_ += length;
    return record;
  }

 private:
  // The next n bytes, read in as needed.
  std::string_view need(size_t n) {
    if (buffer_.size() - pos_ < n) {
      buffer_.erase(0, pos_);
      pos_ = 0;
      const size_t kept = buffer_.size();
      buffer_.resize(std::max(n, kReadBlock));
      size_t filled = kept;
      while (filled < n) {
        const ssize_t got = ::pread(fd_, buffer_.data() + filled, buffer_.size() - filled, offset_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          if (got == 0) errno = 0;
          Unreadable();
        }
        filled += static_cast<size_t>(got);
        offset_ += got;
      }
      buffer_.resize(filled);
    }
    return std::string_view(buffer_).substr(pos_, n);
  }

  const int fd_;
  off_t offset_ = 0;
  std::string buffer_;
  size_t pos_ = 0;
};

// The fields of one record, taken in order.
class Record {
 public:
  explicit Record(std::string_view bytes) : rest_(bytes) {}

  template <typename T>
  T take() {
    T value;
    std::memcpy(&value, bytes(sizeof value).data(), sizeof value);
    return value;
  }
  std::string_view text() { return bytes(take<uint32_t>()); }

 private:
  std::string_view bytes(size_t n) {
    if (rest_.size() < n) {
      errno = 0;
      Unreadable();
    }
    const std::string_view taken = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return taken;
  }
  std::string_view rest_;
};

struct PutContent {
  std::string& out;
  void operator()(std::monostate) const {}
  void operator()(double n) const { Put(out, n); }
  void operator()(const std::string& s) const {
    const std::string_view kept = WithoutTrailingBlanks(s);
    Put(out, static_cast<uint32_t>(kept.size()));
    out += kept;
    Put(out, static_cast<uint32_t>(s.size() - kept.size()));
  }
  void operator()(bool b) const { Put(out, static_cast<uint8_t>(b)); }
  void operator()(const Date& d) const { Put(out, d.dayNumber()); }
  void operator()(const Formula& f) const { PutText(out, f.text); }
};

// A content's bytes in the file, a text's trailing blanks counted as bytes:
// the measure from which the sheet's size is bounded.
struct ContentSize {
  uint64_t operator()(std::monostate) const { return 0; }
  uint64_t operator()(double) const { return sizeof(double); }
  uint64_t operator()(const std::string& s) const { return 2 * sizeof(uint32_t) + s.size(); }
  uint64_t operator()(bool) const { return 1; }
  uint64_t operator()(const Date&) const { return sizeof(int64_t); }
  uint64_t operator()(const Formula& f) const { return sizeof(uint32_t) + f.text.size(); }
};

// The cell's content from the record; a text goes into the room the cell's
// earlier text had.
void TakeContent(Record& record, uint8_t alternative, CellContent& content) {
  switch (alternative) {
    case 0:
      content = std::monostate{};
      return;
    case 1:
      content = record.take<double>();
      return;
    case 2: {
      const std::string_view kept = record.text();
      const auto blanks = record.take<uint32_t>();
      auto* text = std::get_if<std::string>(&content);
      if (text == nullptr) text = &content.emplace<std::string>();
      text->assign(kept);
      text->append(blanks, ' ');
      return;
    }
    case 3:
      content = record.take<uint8_t>() != 0;
      return;
    case 4:
      content = Date::FromDayNumber(record.take<int64_t>());
      return;
    case 5:
      content = Formula{std::string(record.text())};
      return;
    default:
      errno = 0;
      Unreadable();
  }
}

constexpr uint64_t kRecordHead = sizeof(uint32_t) + sizeof(int32_t) + sizeof(uint32_t) + sizeof(uint32_t);
constexpr uint64_t kCellHead = sizeof(uint8_t) + sizeof(uint32_t);

}  // namespace

uint64_t SealedRows::RecordSize(const RowData& data) {
  uint64_t size = kRecordHead;
  for (const Cell& cell : data.cells) size += kCellHead + std::visit(ContentSize{}, cell.content);
  return size;
}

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
  Put(out, uint32_t{0});  // the length, set below
  Put(out, row);
  Put(out, data.style);
  Put(out, static_cast<uint32_t>(data.cells.size()));
  for (const Cell& cell : data.cells) {
    Put(out, static_cast<uint8_t>(cell.content.index()));
    Put(out, cell.style);
    std::visit(PutContent{out}, cell.content);
  }
  const auto length = static_cast<uint32_t>(out.size() - sizeof(uint32_t));
  std::memcpy(out.data(), &length, sizeof length);
  std::FILE* file = file_.get();
  fwrite_unlocked(out.data(), 1, out.size(), file);
  // A failed write (a full disk) shows at the latest when the rows are read
  // back, with its reason; from then on the rows stay in memory.
  if (std::ferror(file) && !failed_) {
    failed_ = true;
    writeError_ = errno;
  }
  last_ = row;
  ++count_;
  bytes_ += RecordSize(data);
  extent_.add(row, data);
  return true;
}

void SealedRows::forEach(const std::function<void(int32_t, const RowData&)>& visit) const {
  if (count_ == 0) return;
  if (writeError_ != 0)
    throw WriteError(kUnreadable + std::string("a write to it failed: ") + std::strerror(writeError_));
  std::FILE* file = file_.get();
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) Unreadable();
  RecordReader reader(fileno(file));
  RowData data;
  for (size_t i = 0; i < count_; ++i) {
    Record record(reader.next());
    const auto row = record.take<int32_t>();
    data.style = record.take<uint32_t>();
    data.cells.resize(record.take<uint32_t>());
    for (Cell& cell : data.cells) {
      const auto alternative = record.take<uint8_t>();
      cell.style = record.take<uint32_t>();
      TakeContent(record, alternative, cell.content);
    }
    visit(row, data);
  }
}

void SealedRows::takeInto(std::map<int32_t, RowData>& rows) {
  forEach([&](int32_t row, const RowData& data) { rows.emplace(row, data); });
  file_.reset();
  failed_ = false;
  writeError_ = 0;
  last_ = 0;
  count_ = 0;
  bytes_ = 0;
  extent_ = {};
}

}  // namespace quellar::workbook::detail
