// Reads a dBase, FoxPro or Visual FoxPro table back, record by record, with
// the values of its memo file: the one reader of the layer, for the import
// and for the checks of written tables. It holds one piece of records and
// one value per field at a time, whatever the size of the table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/table/file_source.h"
#include "quellar/table/memo_reader.h"
#include "quellar/table/read_layout.h"

namespace quellar::table {

class DbfReader {
 public:
  /// Opens the table file `file` (a complete name) and, when fields point
  /// into one, its memo file (the same name with .dbt, or .fpt for FoxPro,
  /// the extension's case following the table's), both for reading under a
  /// shared lock. A file that is missing, held by a writer, or contradicts
  /// its own header raises the layer's open error naming that file, with
  /// what is wrong in the operation (a retry tries again); none when
  /// nothing was opened.
  static std::unique_ptr<DbfReader> Open(const std::string& file);

  const ReadLayout& layout() const { return layout_; }
  /// The table's columns: its fields without the hidden ones.
  const std::vector<const ReadField*>& columns() const { return columns_; }
  const std::string& fileName() const { return file_; }

  /// Moves to the next record; false after the last one, and after a read
  /// error, which is raised (see value()).
  bool next();
  /// The number of the current record, from 1; 0 before the first.
  uint32_t recordNumber() const { return recordNumber_; }
  /// Whether the current record is marked deleted.
  bool deleted() const { return deleted_; }

  /// The text of column `column` (from 0) of the current record as
  /// ReadFieldText gives it, a memo value read from the memo file; none for
  /// NULL. The view stays valid until the next call of next(). Bytes that
  /// are no value of the column's type, or a memo the memo file
  /// contradicts, raise the layer's read error naming the file, the record
  /// and the field, and give none; the reader is then failed() and reads no
  /// further.
  std::optional<std::string_view> value(size_t column);

  /// The block a memo column of the current record points to, without
  /// reading the memo; none for NULL, for other columns, and for a pointer
  /// that is no block number (which value() reports).
  std::optional<uint32_t> memoBlock(size_t column);
  /// The memo file's size and block size; 0 without a memo file.
  uint64_t memoFileSize() const { return memo_ ? memo_->fileSize() : 0; }
  uint32_t memoBlockSize() const { return memo_ ? memo_->blockSize() : 0; }

  /// Whether a read error has been raised.
  bool failed() const { return failed_; }

 private:
  DbfReader(std::string file, std::unique_ptr<FileSource> table, ReadLayout layout);
  bool fail(const std::string& fileName, std::string what);
  bool fillPiece();
  // The bytes of the current record's NULL flags field; empty without one.
  std::string_view currentNullFlags() const;

  std::string file_;
  std::string memoName_;
  std::unique_ptr<FileSource> table_;
  std::unique_ptr<MemoReader> memo_;
  ReadLayout layout_;
  std::vector<const ReadField*> columns_;
  std::vector<std::string> values_;  // one per column, reused from record to record
  std::string fault_;
  std::vector<char> piece_;  // whole records read in one call
  uint32_t pieceFirst_ = 0;  // the record number of the piece's first record
  uint32_t pieceCount_ = 0;
  const char* record_ = nullptr;
  uint32_t recordNumber_ = 0;
  bool deleted_ = false;
  bool failed_ = false;
};

}  // namespace quellar::table
