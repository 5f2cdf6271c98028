// An open table: its layout, the one record buffer, and the writes that put
// records, memo texts and the final header into its files. Records are
// written one step late, each with a single write; the header only at close.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/core/value.h"
#include "quellar/table/byte_sink.h"
#include "quellar/table/field_codec.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/table_layout.h"

namespace quellar::table {

class DbfWriter {
 public:
  /// Takes over an open table file holding `recordCount` records, and its
  /// memo file, which a layout with memo fields needs.
  DbfWriter(TableLayout layout, uint32_t recordCount, std::unique_ptr<ByteSink> table, std::unique_ptr<ByteSink> memo,
            uint32_t memoNextFreeBlock);
  /// Closes the table when that has not been done.
  ~DbfWriter();
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  /// Writes the pending record, if any, and starts a new blank one, which
  /// counts as a record from now on. When a write fails (a full disk, a file
  /// size limit), false is returned and the files are made to agree with
  /// what they hold (see failed()); no record is started. A table that
  /// counts kMaxRecords takes no more: false, and nothing is written
  /// (refusal()).
  bool append();

  /// Puts a value into field `position` (from 1) of the current record; a
  /// memo text goes to the memo file at once. A memo text that cannot be
  /// written makes the files agree as a failed append does; one whose blocks
  /// would pass the memo file's last is refused (kMemoFull, refusal()).
  StoreStatus store(size_t position, const Value& value);
  /// Stores cells[0], cells[1], ... into fields first, first + 1, ... of
  /// the current record (EncodeCell), a position without a field passing as
  /// store passes it, until one is not stored: returns how many were, and
  /// the status of the one that stopped them (kStored when none did).
  std::pair<size_t, StoreStatus> storeCells(size_t first, std::span<const CellBytes> cells);

  /// Whether a write has failed. The files were then made to agree at once,
  /// without new space: the header counts the complete records the table
  /// file holds, the byte 0x1A follows the last of them (over the first byte
  /// of a partial record, or of the last complete one when the file cannot
  /// grow by that byte), the file ends there, and the memo header's next
  /// free block follows the texts stored. Later appends and stores write
  /// nothing; close only releases the files, and reports the failure again.
  bool failed() const { return failed_; }

  /// What close does with the pending record.
  enum class Pending {
    kWrite,  ///< it is written, as Close does
    kDrop,   ///< it is dropped: a signal stopped the row it was being filled with
  };

  /// Writes (or drops) the pending record, 0x1A behind the last record, cuts
  /// the file there, rewrites the header with the count, `today` and the
  /// lengths, and releases both files; false when a write failed. Allocates
  /// nothing, so a signal handler may call it.
  bool close(Date today, Pending pending = Pending::kWrite);

  bool isOpen() const { return open_; }
  const TableLayout& layout() const { return layout_; }
  uint32_t recordCount() const { return recordCount_; }

  /// What the last refused append, store or close names.
  struct Refusal {
    bool inMemo = false;  ///< the memo file; else the table file
    int osCode = 0;       ///< the system's code of the failure
    bool operator==(const Refusal&) const = default;
  };
  /// After a failed write: the file whose write failed, taken when the
  /// failure was met (the table, unless only the memo file holds a code),
  /// whichever of the two files learnt of it first. After an append or a
  /// memo text that a format limit refused (2^32 - 1 records, 2^32 memo
  /// blocks): that file, with EFBIG; nothing was written then, the pending
  /// record stays as it was, and the table stays open for what fits.
  const Refusal& refusal() const { return refusal_; }

  /// The most records a table holds: its header counts them in 32 bits.
  static constexpr uint32_t kMaxRecords = UINT32_MAX;

 private:
  uint64_t recordOffset(uint64_t recordNumber) const;
  // Takes a store's outcome into the writer's state: a failed memo write
  // makes the files agree, a full memo file is a refusal.
  void afterStore(StoreStatus status);
  // The field at `position` of the pending record, or null where there is
  // none to write.
  const FieldDescriptor* storableField(size_t position) const {
    if (!open_ || failed_ || !pending_ || position < 1 || position > layout_.fields.size()) return nullptr;
    return &layout_.fields[position - 1];
  }
  // Makes the files agree after a failed write (see failed()). Allocates nothing.
  void agreeAfterFailure(Date today);
  // Releases both files, the order of their hand-overs first.
  void releaseFiles();

  TableLayout layout_;
  std::unique_ptr<ByteSink> table_;
  std::unique_ptr<ByteSink> memo_;
  std::unique_ptr<MemoFile> memoFile_;
  std::vector<char> blank_;   // a new record, built once
  std::vector<char> record_;  // the current record
  uint32_t recordCount_;      // including the pending record
  bool pending_ = false;      // record_ holds record recordCount_, not yet written
  bool open_ = true;
  bool failed_ = false;
  Refusal refusal_;
};

}  // namespace quellar::table
