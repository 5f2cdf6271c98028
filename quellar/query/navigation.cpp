// Moving over the stored result: every move positions once within the
// client's stored rows and fetches one row, whose cells the row buffers get
// typed when they are first looked at. A forward-only query's moves:
// quellar/query/forward_only.cpp.
#include <string>

#include "quellar/client/raw_row.h"
#include "quellar/core/settings.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

int64_t TQuellarQry::GetRow(const Value& row) {
  if (!HoldsResult()) {
    nRecNo = 0;
    bufferRow_.reset();
    putBackCells_.reset();
    RaiseInternal(kErrNoResult);
    return 0;
  }
  int64_t wanted = row.isNil() ? nRecNo : row.asInt();
  if (streamed_) {
    // Only the row it stands on: any other lies behind it or is not known.
    if (wanted != nRecNo && RefusedForwardOnly("GoTo(" + std::to_string(wanted) + ")")) return 0;
    return nRecNo;
  }
  if (nRecCount < 1) {
    lBof = lEof = true;
    nRecNo = 1;
  } else if (wanted > 0 && wanted <= nRecCount) {
    lBof = lEof = false;
    nRecNo = wanted;
  } else if (wanted > nRecCount) {
    lBof = false;
    lEof = true;
    nRecNo = nRecCount;
  } else {
    lBof = true;
    lEof = false;
    nRecNo = 1;
  }
  if (nRecCount > 0)
    ReadRow();
  else
    bufferRow_.reset();
  putBackCells_.reset();
  return nRecNo;
}

void TQuellarQry::ReadRow() {
  // The cells are kept as the stored result holds them (a NULL cell reads as
  // the empty text); both buffers are typed from them when first looked at.
  HoldRow(RawRowAt(hResult, static_cast<uint64_t>(nRecNo - 1)));
}

bool TQuellarQry::CellIsNull(size_t column) const {
  // The row the buffers were read from, never the one nRecNo names: after
  // GetBlankRow, or a reload that failed after a write, the buffers hold
  // values of no row of the result.
  if (putBackCells_) return column < putBackCells_->size() && !(*putBackCells_)[column];
  if (!bufferRow_) return false;
  if (streamed_) return pendingRow_.isNull(column);
  const RawRow row = RawRowAt(hResult, *bufferRow_);
  return row && row[column].isNull();
}

std::optional<std::string> TQuellarQry::CellText(size_t column) const {
  if (putBackCells_) return column < putBackCells_->size() ? (*putBackCells_)[column] : std::nullopt;
  if (!bufferRow_) return std::nullopt;
  if (streamed_) {
    if (column >= pendingRow_.cellCount() || pendingRow_.isNull(column)) return std::nullopt;
    return std::string(pendingRow_.cell(column));
  }
  const RawRow row = RawRowAt(hResult, *bufferRow_);
  if (!row || column >= row.size() || row[column].isNull()) return std::nullopt;
  return std::string(row[column].bytes());
}

void TQuellarQry::HoldRow(const RawRow& row) {
  HashData* current = hRow.hash();
  HashData* old = hOldRow.hash();
  if (!current || !old) return;
  auto& columns = Columns();
  pendingRow_.hold(row, columns, columns_.build(), Q_SETPADRIGHT(), *current, *old);
  bufferRow_ = static_cast<uint64_t>(nRecNo - 1);
  putBackCells_.reset();
}

void TQuellarQry::PutBack(const Value& row, const Value& oldRow, std::vector<std::optional<std::string>> cells) {
  hRow = row;
  hOldRow = oldRow;
  putBackCells_ = std::move(cells);
}

int64_t TQuellarQry::Skip(const Value& count) {
  int64_t step = count.isNil() ? 1 : count.asInt();
  int64_t before = nRecNo;
  int64_t at = 0;
  if (streamed_ && HoldsResult()) {
    if (step < 0) {
      RefusedForwardOnly("Skip(" + std::to_string(step) + ")");
      return 0;
    }
    StreamOn(step);
    at = nRecNo;
  } else {
    nRecNo += step;
    at = GetRow(Value(static_cast<long long>(nRecNo)));
  }
  if (at > 0 && step != 0) {
    auto self = [this] { return Value(std::static_pointer_cast<TQuellarQry>(shared_from_this())); };
    if (Eof() && bEof.isCallback()) bEof.call({self()});
    if (Bof() && bBof.isCallback()) bBof.call({self()});
  }
  return nRecNo - before;
}

}  // namespace quellar
