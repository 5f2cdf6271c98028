// A stored result that positions in constant time: an index of row offsets,
// made by one walk over the rows on the first seek that needs it, turns every
// seek into the library's O(1) mysql_row_seek (its mysql_data_seek walks the
// rows from the first). Internal to client/.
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

#include "client/detail/driver.h"
#include "client/raw_row.h"
#include "core/value.h"

namespace quellar {
inline namespace client {
namespace detail {

class StoredResult {
 public:
  /// Takes ownership of `res`, which `driver` made.
  StoredResult(const Driver& driver, MYSQL_RES* res);

  const Driver& driver() const { return *res_.get_deleter().driver; }
  MYSQL_RES* get() const { return res_.get(); }
  uint64_t rowCount() const { return rowCount_; }
  unsigned columnCount() const { return columnCount_; }

  /// The next fetch returns the row at the 0-based offset; past the last
  /// row it finds none.
  void seek(uint64_t offset) {
    current_ = {};
    if (offset > rowCount_) offset = rowCount_;
    if (offset != next_) jump(offset);
  }
  /// The next row, or no row at the end; moves the row cursor.
  RawRow fetch() {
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

  // Moves the row cursor to another row than the next one.
  void jump(uint64_t offset);
  void buildIndex();

  std::unique_ptr<MYSQL_RES, Freer> res_;
  uint64_t rowCount_;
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

}  // namespace detail
}  // namespace client
}  // namespace quellar
