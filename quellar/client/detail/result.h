// A result of the client library behind a result handle, in one of two
// forms. Internal to client/.
//  - Stored: the whole result on the client side, positioned in constant
//    time: an index of row offsets, made by one walk over the rows on the
//    first seek that needs it, turns every seek into the library's O(1)
//    mysql_row_seek (its mysql_data_seek walks the rows from the first).
//  - Streamed: rows read from the connection as they arrive (the library's
//    unbuffered result), one at a time, in order; it cannot seek. The
//    connection is busy until the last row has been read or the result is
//    freed, which reads and drops the rows left.
//
// Every move of the result's row cursor must go through this class (seek and
// fetch): it keeps the offset of the row the cursor stands on, so that a seek
// to the row that comes next anyway, as in a loop over the rows in order,
// costs nothing.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "quellar/client/detail/driver.h"
#include "quellar/client/raw_row.h"
#include "quellar/core/value.h"

namespace quellar::client::detail {

class Result {
 public:
  /// A stored result: takes ownership of `res`, which `driver` made.
  Result(const Driver& driver, MYSQL_RES* res);
  /// A streamed result of `connection`: takes ownership of `res`, which
  /// `driver` made by mysql_use_result on `connection`.
  Result(const Driver& driver, MYSQL_RES* res, MYSQL* connection);

  const Driver& driver() const { return *res_.get_deleter().driver; }
  MYSQL_RES* get() const { return res_.get(); }
  /// Stored: the rows of the result. Streamed: the rows read so far, the
  /// whole count once the last one has been read.
  uint64_t rowCount() const { return streamFrom_ != nullptr ? next_ : rowCount_; }
  unsigned columnCount() const { return columnCount_; }

  /// The connection a streamed result reads from; null for a stored one.
  MYSQL* streamFrom() const { return streamFrom_; }
  /// Where the rows stand (RowsState::kStored for a stored result).
  RowsState rowsState() const { return state_; }
  /// The client error number that stopped a streamed result's rows
  /// (RowsState::kFailed); 0 otherwise.
  unsigned streamError() const { return error_; }

  /// The next fetch returns the row at the 0-based offset; past the last
  /// row it finds none. A streamed result moves only forward, one row at a
  /// time: it gives the next row, or the one fetched last again while the
  /// rows go on (the library still holds it); a seek to any other row makes
  /// the next fetch find none and leaves the rows where they are.
  void seek(uint64_t offset) {
    current_ = {};
    if (streamFrom_ != nullptr) {
      again_ = last_ && offset + 1 == next_;
      skipFetch_ = offset != next_ && !again_;
      return;
    }
    if (offset > rowCount_) offset = rowCount_;
    if (offset != next_) jump(offset);
  }
  /// The next row, or no row at the end; moves the row cursor.
  RawRow fetch() {
    if (streamFrom_ != nullptr) return fetchStreamed();
    const Driver& d = driver();
    MYSQL_ROW_OFFSET at = d.mysql_row_tell(res_.get());
    MYSQL_ROW row = d.mysql_fetch_row(res_.get());
    if (row == nullptr) return current_ = {};
    fetched_ = at;
    ++next_;
    return current_ = RawRow(row, d.mysql_fetch_lengths(res_.get()), columnCount_);
  }
  /// The row of the last fetch; no row after a seek.
  const RawRow& current() const { return current_; }
  /// An array for a row handed out as values: the one handed out last when
  /// nobody holds it any more, so that its texts keep their room, else a
  /// new one.
  std::shared_ptr<ArrayData> reusableRow() {
    if (!lastRow_ || lastRow_.use_count() != 1) lastRow_ = std::make_shared<ArrayData>();
    return lastRow_;
  }

 private:
  struct Freer {
    const Driver* driver;
    void operator()(MYSQL_RES* res) const { driver->mysql_free_result(res); }
  };

  // Moves the row cursor of a stored result to another row than the next one.
  void jump(uint64_t offset);
  void buildIndex();
  RawRow fetchStreamed();

  std::unique_ptr<MYSQL_RES, Freer> res_;
  MYSQL* streamFrom_ = nullptr;
  RowsState state_ = RowsState::kStored;
  unsigned error_ = 0;
  bool skipFetch_ = false;  // a streamed result was asked for a row it cannot give next
  bool again_ = false;      // ... for the row it fetched last, which it gives again
  RawRow last_;             // the row a streamed result fetched last, while the library holds it
  uint64_t rowCount_ = 0;
  unsigned columnCount_;
  std::vector<MYSQL_ROW_OFFSET> offsets_;
  bool indexed_ = false;
  uint64_t next_ = 0;  // the row the next fetch returns; rowCount_ at the end
  // Where the row before next_ begins, when it was the last one fetched: a
  // cursor that reads the last row again at the end steps back without
  // the index.
  MYSQL_ROW_OFFSET fetched_ = nullptr;
  RawRow current_;
  std::shared_ptr<ArrayData> lastRow_;
};

}  // namespace quellar::client::detail
