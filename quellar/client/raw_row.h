// The cells of a result's rows (stored or streamed) as views of the client
// library's own bytes, for the layers that convert cells themselves (the query object's
// typed buffers, editing conditions, backup, the searchers): no array of
// texts is built, NULL stays apart from '', and the bytes are exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar {

/// A BIT cell's value: the column's bits arrive as raw bytes, most
/// significant first (BIT holds at most 64 bits, so only the last 8 bytes count).
inline uint64_t BitCellValue(std::string_view bytes) {
  uint64_t value = 0;
  for (unsigned char b : bytes) value = (value << 8) | b;
  return value;
}

/// A BIT cell's value in decimal digits, as a statement or a number text
/// writes it (read as a decimal text itself, every BIT cell would be 0).
inline std::string BitCellDigits(std::string_view bytes) { return std::to_string(BitCellValue(bytes)); }

/// One cell of a stored row.
struct RawCell {
  const char* data = nullptr;  ///< null for SQL NULL
  size_t size = 0;             ///< bytes, as the server sent them; zero bytes included

  bool isNull() const { return data == nullptr; }
  /// The cell's bytes; empty for NULL, so ask isNull() to tell NULL from ''.
  std::string_view bytes() const { return data != nullptr ? std::string_view(data, size) : std::string_view(); }
};

/// The cells of one stored row, or no row (past the end, or a handle that
/// is 0, freed or unknown).
///
/// Lifetime: the cell bytes of a stored result stay valid until
/// MYSQLFREERESULT; those of a streamed one only until its next fetch, which
/// reads the next row into the same room. The lengths a RawRow reads are the result's own, which
/// the next fetch on the same result overwrites: take what you need from a
/// row before fetching the next one (MYSQLFETCHROW, RawFetchRow, RawRowAt).
class RawRow {
 public:
  RawRow() = default;
  RawRow(char* const* cells, const unsigned long* lengths, size_t count)
      : cells_(cells), lengths_(lengths), count_(count) {}

  /// True when a row was there.
  explicit operator bool() const { return cells_ != nullptr; }
  /// The result's number of columns; 0 without a row.
  size_t size() const { return count_; }
  /// The cell at a 0-based column; a column beyond size() reads as NULL.
  RawCell operator[](size_t column) const {
    if (column >= count_ || cells_[column] == nullptr) return {};
    return {cells_[column], static_cast<size_t>(lengths_[column])};
  }

 private:
  char* const* cells_ = nullptr;
  const unsigned long* lengths_ = nullptr;
  size_t count_ = 0;
};

/// Where the rows of a result stand.
enum class RowsState {
  kStored,  ///< a stored result: every row is at hand
  kComing,  ///< a streamed result whose rows may go on
  kEnded,   ///< a streamed result read to its last row
  kFailed,  ///< a streamed result whose rows stopped by a failure (RawStreamError)
  kNone,    ///< handle 0, freed or unknown
};

/// Where the rows of `res` stand.
RowsState RawRowsState(const Value& res);

/// The client error number that stopped a streamed result's rows part-way
/// (2013 for a lost connection, or the server's error, such as 1317 for an
/// interrupted statement); 0 in every other state. The library gives no row
/// both at the end and on such a failure: ask this before taking no row for
/// the end.
unsigned RawStreamError(const Value& res);

/// Fetches the next row of a result, moving its row cursor as
/// MYSQLFETCHROW does, without building values. No per-cell allocation.
RawRow RawFetchRow(const Value& res);

/// The row at a 0-based offset: MYSQLDATASEEK (constant time) and then
/// RawFetchRow. Past the last row it gives no row; a streamed result gives
/// only the row that comes next, or the one fetched last while the rows go
/// on (not after their end, whose reading took that row's room).
RawRow RawRowAt(const Value& res, uint64_t offset);

/// The row fetched last by MYSQLFETCHROW, RawFetchRow or RawRowAt (its NULL
/// flags and exact bytes beside the texts MYSQLFETCHROW made); no row after
/// MYSQLDATASEEK until the next fetch, or when the last fetch found none.
RawRow RawCurrentRow(const Value& res);

}  // namespace quellar
