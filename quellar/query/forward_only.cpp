// A forward-only query reads its rows from a streamed result: each move on
// fetches the next row from the connection into the row buffers (their
// cells copied, typed at first access), and the end of the rows is where
// their count becomes known. What it cannot do is refused in one place.
#include <string>

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

int64_t TQuellarQry::StreamOn(int64_t rows) {
  int64_t moved = 0;
  while (moved < rows && !lEof) {
    const RawRow row = RawFetchRow(hResult);
    if (!row) {
      EndOfStream();
      break;
    }
    ++nRecNo;
    ++moved;
    lBof = false;
    // The library reads the next row into the same room: the buffers take
    // copies of the cells.
    HoldRow(row);
  }
  return moved;
}

void TQuellarQry::EndOfStream() {
  lEof = true;
  const bool empty = nRecNo == 0;
  if (empty) {
    nRecNo = 1;
    lBof = true;
  }
  auto srv = oServer.lock();
  switch (RawRowsState(hResult)) {
    case RowsState::kEnded:
      nRecCount = empty ? 0 : nRecNo;
      // The statement's further results (a CALL's status) follow its rows.
      if (srv) srv->FreeNextResults();
      return;
    case RowsState::kFailed:
      // The rows stopped part-way: the loss or the server's error is
      // reported, never taken for their end, and the count stays unknown.
      if (srv) srv->CheckResultError();
      return;
    default:
      // The stream went with its connection (closed, or reopened).
      if (srv) srv->RaiseInternal(kErrForwardOnly, Value("the rows were lost with the connection they came from"));
      return;
  }
}

bool TQuellarQry::RefusedForwardOnly(std::string_view operation) {
  if (!streamed_) return false;
  if (auto srv = oServer.lock()) {
    srv->RaiseInternal(kErrForwardOnly,
                       Value(std::string(operation) + ": a forward-only query reads its rows once, in order"));
  }
  return true;
}

}  // namespace quellar
