#include "quellar/table/dbf_writer.h"

#include <algorithm>
#include <cerrno>

#include "quellar/table/dbf_header.h"

namespace quellar::table {

DbfWriter::DbfWriter(TableLayout layout, uint32_t recordCount, std::unique_ptr<ByteSink> table,
                     std::unique_ptr<ByteSink> memo, uint32_t memoNextFreeBlock)
    : layout_(std::move(layout)),
      table_(std::move(table)),
      memo_(std::move(memo)),
      blank_(layout_.recordLength, ' '),
      recordCount_(recordCount) {
  if (memo_) {
    memoFile_ = std::make_unique<MemoFile>(*memo_, memoNextFreeBlock);
    // A record never reaches the disk before the memo texts it refers to, so
    // the records a failed write leaves on disk have their texts.
    table_->handOverAfter(memo_.get());
    memo_->handOverBefore(table_.get());
  }
  for (const FieldDescriptor& field : layout_.fields) BlankField(field, &blank_[field.offset]);
  record_ = blank_;
}

DbfWriter::~DbfWriter() {
  if (open_) close(Date::Today());
}

uint64_t DbfWriter::recordOffset(uint64_t recordNumber) const {
  return layout_.headerLength + (recordNumber - 1) * layout_.recordLength;
}

bool DbfWriter::append() {
  if (!open_ || failed_) return false;
  if (recordCount_ == kMaxRecords) {
    refusal_ = {false, EFBIG};
    return false;
  }
  if (pending_ && !table_->writeAt(recordOffset(recordCount_), record_)) {
    agreeAfterFailure(Date::Today());
    return false;
  }
  std::copy(blank_.begin(), blank_.end(), record_.begin());
  ++recordCount_;
  pending_ = true;
  return true;
}

StoreStatus DbfWriter::store(size_t position, const Value& value) {
  const FieldDescriptor* field = storableField(position);
  if (field == nullptr) return StoreStatus::kNoField;
  const StoreStatus status = EncodeField(*field, value, &record_[field->offset], memoFile_.get());
  afterStore(status);
  return status;
}

std::pair<size_t, StoreStatus> DbfWriter::storeCells(size_t first, std::span<const CellBytes> cells) {
  for (size_t k = 0; k < cells.size(); ++k) {
    const FieldDescriptor* field = storableField(first + k);
    if (field == nullptr) continue;  // nothing to write into, as store finds
    const StoreStatus status = EncodeCell(*field, cells[k], &record_[field->offset], memoFile_.get());
    if (status == StoreStatus::kStored) continue;
    afterStore(status);
    return {k, status};
  }
  return {cells.size(), StoreStatus::kStored};
}

void DbfWriter::afterStore(StoreStatus status) {
  if (status == StoreStatus::kMemoWriteFailed) agreeAfterFailure(Date::Today());
  if (status == StoreStatus::kMemoFull) refusal_ = {true, EFBIG};
}

void DbfWriter::agreeAfterFailure(Date today) {
  failed_ = true;
  // Taken before the files are made to agree, whose writes may fail too:
  // the failure that stopped the table is the one that tells why.
  const bool inMemo = memo_ && table_->error() == 0 && memo_->error() != 0;
  refusal_ = {inMemo, inMemo ? memo_->error() : table_->error()};
  // The record being filled has no place in the file any more.
  if (pending_) {
    --recordCount_;
    pending_ = false;
  }
  if (memo_) {
    memo_->flush();  // texts still held may fit yet; none that records on disk need
    memo_->recover();
  }
  table_->recover();
  // The complete records on disk; a partial one behind them is cut off.
  const uint64_t stored = table_->storedSize();
  uint32_t complete = 0;
  if (stored > layout_.headerLength) {
    complete =
        static_cast<uint32_t>(std::min<uint64_t>(recordCount_, (stored - layout_.headerLength) / layout_.recordLength));
  }
  // 0x1A takes the first byte behind them: a byte of the partial record, or
  // a new one; when the file cannot grow by it, the last complete record
  // gives up its place. The file created with the table holds the byte
  // behind the header, so no record at all always has room.
  const char fileEnd = kFileEnd;
  while (!(table_->writeAt(recordOffset(uint64_t{complete} + 1), std::span(&fileEnd, 1)) && table_->flush()) &&
         complete > 0) {
    table_->recover();
    --complete;
  }
  recordCount_ = complete;
  table_->truncate(recordOffset(uint64_t{complete} + 1) + 1);
  table_->writeAt(0, EncodeHeader(layout_, recordCount_, today));
  table_->flush();
  if (memoFile_) memoFile_->agreeWithFile();
}

bool DbfWriter::close(Date today, Pending pending) {
  if (!open_) return true;
  open_ = false;
  if (failed_) {
    // The files were made to agree when the write failed.
    releaseFiles();
    return false;
  }
  if (pending_ && pending == Pending::kDrop) {
    --recordCount_;
    pending_ = false;
  }
  if (pending_ && !table_->writeAt(recordOffset(recordCount_), record_)) {
    agreeAfterFailure(today);
    releaseFiles();
    return false;
  }
  bool written = true;
  pending_ = false;
  // The memo texts and the records first, the header last: until the header
  // is rewritten a reader sees the count of the previous header write, and
  // a header never counts records whose bytes or texts did not reach the files.
  const uint64_t end = recordOffset(uint64_t{recordCount_} + 1);
  const char fileEnd = kFileEnd;
  const auto header = EncodeHeader(layout_, recordCount_, today);
  if ((memo_ && !memo_->flush()) || !table_->writeAt(end, std::span(&fileEnd, 1)) || !table_->truncate(end + 1) ||
      !table_->writeAt(0, header) || !table_->flush()) {
    agreeAfterFailure(today);
    written = false;
  }
  releaseFiles();
  return written;
}

void DbfWriter::releaseFiles() {
  if (memo_) {
    table_->handOverAfter(nullptr);
    memo_->handOverBefore(nullptr);
  }
  table_->close();
  if (memo_) memo_->close();
}

}  // namespace quellar::table
