#include "quellar/client/detail/result.h"

namespace quellar::client::detail {

Result::Result(const Driver& driver, MYSQL_RES* res)
    : res_(res, Freer{&driver}), rowCount_(driver.mysql_num_rows(res)), columnCount_(driver.mysql_num_fields(res)) {}

Result::Result(const Driver& driver, MYSQL_RES* res, MYSQL* connection)
    : res_(res, Freer{&driver}),
      streamFrom_(connection),
      state_(RowsState::kComing),
      columnCount_(driver.mysql_num_fields(res)) {}

RawRow Result::fetchStreamed() {
  if (again_) {
    again_ = false;
    return current_ = last_;
  }
  if (skipFetch_ || state_ != RowsState::kComing) return current_ = {};
  const Driver& d = driver();
  MYSQL_ROW row = d.mysql_fetch_row(res_.get());
  // Reading on overwrites the room the last row's bytes were in.
  last_ = {};
  if (row == nullptr) {
    // The library gives no row both at the end and when reading failed; only
    // the connection's error tells them apart. A failure is never an end.
    error_ = d.mysql_errno(streamFrom_);
    state_ = error_ == 0 ? RowsState::kEnded : RowsState::kFailed;
    return current_ = {};
  }
  ++next_;
  return current_ = last_ = RawRow(row, d.mysql_fetch_lengths(res_.get()), columnCount_);
}

void Result::buildIndex() {
  const Driver& d = driver();
  offsets_.reserve(rowCount_);
  d.mysql_data_seek(res_.get(), 0);
  for (;;) {
    MYSQL_ROW_OFFSET at = d.mysql_row_tell(res_.get());
    if (d.mysql_fetch_row(res_.get()) == nullptr) break;
    offsets_.push_back(at);
  }
  indexed_ = true;
}

void Result::jump(uint64_t offset) {
  const Driver& d = driver();
  // The first row and the end need no index: a result that is only read
  // from its start never pays for one.
  if (offset == 0) {
    d.mysql_data_seek(res_.get(), 0);
  } else if (offset == rowCount_) {
    d.mysql_row_seek(res_.get(), nullptr);
  } else if (fetched_ != nullptr && offset + 1 == next_) {
    d.mysql_row_seek(res_.get(), fetched_);
  } else {
    if (!indexed_) buildIndex();
    d.mysql_row_seek(res_.get(), offset < offsets_.size() ? offsets_[offset] : nullptr);
  }
  next_ = offset;
  fetched_ = nullptr;
}

}  // namespace quellar::client::detail
