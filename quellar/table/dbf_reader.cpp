/*
 * Reads a table record by record, from the first to the last. Open checks the layout and attaches
 * the memo file if there are memo fields; next() then steps through records held in a buffer that
 * fillPiece() loads in pieces, and value() decodes one column of the current record. The methods
 * share record_, which points into that buffer and is null when there is no current record. A
 * failure reported by fail() is final: next() returns false from then on.
 */
#include "quellar/table/dbf_reader.h"

#include <algorithm>
#include <cstdio>

#include "quellar/table/field_text.h"
#include "quellar/table/table_errors.h"

namespace quellar::table {
namespace {

// Records are read in pieces of about this many bytes (one record at least).
constexpr size_t kPieceBytes = size_t{256} * 1024;
constexpr char kLive = ' ';
constexpr char kDeleted = '*';

// The memo file's name: the table's with its extension replaced, in the
// case the table's extension has ("CLIENT.DBF" gives "CLIENT.DBT").
std::string MemoName(const std::string& file, MemoFormat format) {
  const size_t slash = file.find_last_of('/');
  const size_t dot = file.find_last_of('.');
  // A dot counts only behind the last slash: "data.d/client" has no extension, "data.d/client.dbf"
  // has one.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExtension ? file.substr(0, dot) : file;
  std::string extension(MemoExtension(format));
  // The first letter of the table's extension alone decides the case.
  if (hasExtension && dot + 1 < file.size() && file[dot + 1] >= 'A' && file[dot + 1] <= 'Z') {
    for (char& c : extension) c = static_cast<char>(c - 'a' + 'A');
  }
  return base + "." + extension;
}

}  // namespace

std::unique_ptr<DbfReader> DbfReader::Open(const std::string& file) {
  for (;;) {
    FileSource::Result table = FileSource::Open(file);
    if (!table.file) {
      if (RaiseTableError(TableError::kOpen, file, table.osCode) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    auto layout = ReadTableLayout(*table.file);
    if (auto* fault = std::get_if<std::string>(&layout)) {
      table.file.reset();
      if (RaiseTableError(TableError::kOpen, file, 0, std::move(*fault)) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    std::unique_ptr<DbfReader> reader(
        new DbfReader(file, std::move(table.file), std::move(std::get<ReadLayout>(layout))));
    if (!reader->layout_.hasMemoFields) return reader;

    const std::string memoName = MemoName(file, reader->layout_.version.memo);
    FileSource::Result memo = FileSource::Open(memoName);
    if (!memo.file) {
      // Destroys the reader and with it the table file it owns, so a retry starts with nothing
      // open.
      reader.reset();
      if (RaiseTableError(TableError::kOpen, memoName, memo.osCode) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    auto memoReader = MemoReader::Open(std::move(memo.file), reader->layout_.version.memo);
    if (auto* fault = std::get_if<std::string>(&memoReader)) {
      reader.reset();
      if (RaiseTableError(TableError::kOpen, memoName, 0, std::move(*fault)) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    reader->memo_ = std::move(std::get<std::unique_ptr<MemoReader>>(memoReader));
    reader->memoName_ = memoName;
    return reader;
  }
}

DbfReader::DbfReader(std::string file, std::unique_ptr<FileSource> table, ReadLayout layout)
    : file_(std::move(file)), table_(std::move(table)), layout_(std::move(layout)) {
  // The columns point into layout_.fields, so that vector must not change while the reader lives.
  // Column numbers count the visible fields only.
  for (const ReadField& field : layout_.fields) {
    if (!field.hidden()) columns_.push_back(&field);
  }
  // Each column has its own string, so the views value() returns for different columns do not
  // overwrite each other; asking again for the same column reuses its string.
  values_.resize(columns_.size());
  // With records of 1000 bytes a piece has 262144 / 1000 = 262 records; a table of 50 records gets
  // a buffer for 50. A record longer than a piece still gets room for itself.
  const size_t records = std::max<size_t>(1, kPieceBytes / layout_.recordLength);
  piece_.resize(std::min<size_t>(records, std::max<uint32_t>(layout_.recordCount, 1)) * layout_.recordLength);
}

bool DbfReader::fail(const std::string& fileName, std::string what) {
  failed_ = true;
  // With no current record, value() and memoBlock() give none from here on.
  record_ = nullptr;
  RaiseTableError(TableError::kRead, fileName, 0, std::move(what));
  return false;
}

bool DbfReader::fillPiece() {
  // Runs when the records of the last piece are used up, so the new first record is recordNumber_.
  pieceFirst_ += pieceCount_;
  const size_t room = piece_.size() / layout_.recordLength;
  // The last piece may be shorter: 600 records with room for 262 are read as 262, 262 and 76.
  pieceCount_ = static_cast<uint32_t>(std::min<size_t>(room, layout_.recordCount - recordNumber_));
  // Widened before multiplying, since 5,000,000 records of 1000 bytes already pass the range of 32
  // bits.
  const uint64_t offset = layout_.headerLength + static_cast<uint64_t>(recordNumber_) * layout_.recordLength;
  if (!table_->readAt(offset, std::span(piece_.data(), size_t{pieceCount_} * layout_.recordLength))) {
    return fail(file_, "record " + std::to_string(recordNumber_ + 1) + " cannot be read (system error " +
                           std::to_string(table_->error()) + ")");
  }
  return true;
}

bool DbfReader::next() {
  if (failed_ || recordNumber_ >= layout_.recordCount) {
    record_ = nullptr;
    return false;
  }
  if (recordNumber_ - pieceFirst_ >= pieceCount_ && !fillPiece()) return false;
  record_ = piece_.data() + size_t{recordNumber_ - pieceFirst_} * layout_.recordLength;
  // Until here the number is the index of the record from 0; afterwards it is the record's number
  // from 1, as the messages use it.
  ++recordNumber_;
  if (record_[0] != kLive && record_[0] != kDeleted) {
    char mark[8];
    std::snprintf(mark, sizeof mark, "0x%02X", static_cast<uint8_t>(record_[0]));
    return fail(file_, "record " + std::to_string(recordNumber_) + " starts with the byte " + mark +
                           ", which is no deletion flag");
  }
  // Deleted records are not skipped; they are delivered with this flag set.
  deleted_ = record_[0] == kDeleted;
  return true;
}

std::string_view DbfReader::currentNullFlags() const {
  // A negative index stands for a table without such a field. The callers check record_ before
  // they come here, as it is used unchecked below.
  if (layout_.nullFlagsField < 0) return {};
  const FieldDescriptor& flags = layout_.fields[layout_.nullFlagsField].descriptor;
  return std::string_view(record_ + flags.offset, flags.length);
}

std::optional<uint32_t> DbfReader::memoBlock(size_t column) {
  if (record_ == nullptr || column >= columns_.size() || !PointsIntoMemo(columns_[column]->descriptor.type)) {
    return std::nullopt;
  }
  const ReadField& field = *columns_[column];
  const std::string_view nullFlags = currentNullFlags();
  uint32_t block = 0;
  std::string unused;
  const std::string_view bytes(record_ + field.descriptor.offset, field.descriptor.length);
  // Unlike value(), a fault here gives none without a report, and the reader can go on. The
  // column's string in values_ stays as it was.
  if (ReadFieldText(field, bytes, nullFlags, unused, block, fault_) != FieldRead::kMemo) return std::nullopt;
  return block;
}

std::optional<std::string_view> DbfReader::value(size_t column) {
  if (record_ == nullptr || column >= columns_.size()) return std::nullopt;
  const ReadField& field = *columns_[column];
  const std::string_view bytes(record_ + field.descriptor.offset, field.descriptor.length);
  const std::string_view nullFlags = currentNullFlags();
  std::string& out = values_[column];
  uint32_t block = 0;
  switch (ReadFieldText(field, bytes, nullFlags, out, block, fault_)) {
    case FieldRead::kNull:
      // None also stands for a missing record, a column out of range and a fault, so it does not
      // by itself mean a null field.
      return std::nullopt;
    case FieldRead::kValue:
      return std::string_view(out);
    case FieldRead::kFault:
      fail(file_, "record " + std::to_string(recordNumber_) + ": " + fault_);
      return std::nullopt;
    case FieldRead::kMemo:
      // The block number came from the record; the text replaces the column's string. A fault is
      // reported under the memo file's name, with the record and field that led there.
      if (!memo_->read(block, out, fault_)) {
        fail(memoName_, "record " + std::to_string(recordNumber_) + ", field " + field.descriptor.name + ": " + fault_);
        return std::nullopt;
      }
      return std::string_view(out);
  }
  return std::nullopt;
}

}  // namespace quellar::table
