/*
 * Builds a table file one record at a time. append begins a blank record in a buffer, store
 * encodes values into it, and the next append or close writes it out. close then adds the end mark
 * and the header; afterwards append and store refuse, and a further close does nothing.
 */
#include "table/dbf_writer.h"

#include <algorithm>

#include "table/dbf_header.h"

namespace quellar::table {

DbfWriter::DbfWriter(TableLayout layout, uint32_t recordCount, std::unique_ptr<ByteSink> table,
                     std::unique_ptr<ByteSink> memo, uint32_t memoNextFreeBlock)
    : layout_(std::move(layout)),
      table_(std::move(table)),
      memo_(std::move(memo)),
      blank_(layout_.recordLength, ' '),
      recordCount_(recordCount) {
  if (memo_) memoFile_ = std::make_unique<MemoFile>(*memo_, memoNextFreeBlock);
  for (const FieldDescriptor& field : layout_.fields) BlankField(field, &blank_[field.offset]);
  record_ = blank_;
}

DbfWriter::~DbfWriter() {
  if (open_) close(Date::Today());
}

// Records count from 1; 0 would wrap. With a header of 97 bytes and records of 20, record 3 starts
// at 97 + 2 * 20 = 137.
uint64_t DbfWriter::recordOffset(uint32_t recordNumber) const {
  return layout_.headerLength + static_cast<uint64_t>(recordNumber - 1) * layout_.recordLength;
}

bool DbfWriter::append() {
  if (!open_) return false;
  bool written = true;
  if (pending_ && !table_->writeAt(recordOffset(recordCount_), record_)) {
    // The record was counted when it was begun; uncounting it gives its place to the new one,
    // which is begun even though false is returned.
    --recordCount_;
    written = false;
  }
  std::copy(blank_.begin(), blank_.end(), record_.begin());
  ++recordCount_;
  pending_ = true;
  return written;
}

StoreStatus DbfWriter::store(size_t position, const Value& value) {
  if (!open_ || !pending_ || position < 1 || position > layout_.fields.size()) return StoreStatus::kNoField;
  const FieldDescriptor& field = layout_.fields[position - 1];
  return EncodeField(field, value, &record_[field.offset], memoFile_.get());
}

bool DbfWriter::close(Date today, Pending pending) {
  if (!open_) return true;
  open_ = false;
  bool written = true;
  // Dropping skips the write and still counts as success; a failed write does not.
  if (pending_ && (pending == Pending::kDrop || !table_->writeAt(recordOffset(recordCount_), record_))) {
    --recordCount_;
    written = pending == Pending::kDrop;
  }
  pending_ = false;
  // The memo texts and the records first, the header last: until the header
  // is rewritten a reader sees the count of the previous header write, and
  // a header never counts records whose bytes or texts did not reach the files.
  const uint64_t end = recordOffset(recordCount_ + 1);
  const char fileEnd = kFileEnd;
  const auto header = EncodeHeader(layout_, recordCount_, today);
  // The first step that fails skips the rest, but both sinks are still closed below.
  if ((memo_ && !memo_->flush()) || !table_->writeAt(end, std::span(&fileEnd, 1)) || !table_->truncate(end + 1) ||
      !table_->writeAt(0, header) || !table_->flush()) {
    written = false;
  }
  table_->close();
  if (memo_) memo_->close();
  return written;
}

}  // namespace quellar::table
