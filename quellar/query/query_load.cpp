// Loading: the statement runs, its whole result is stored on the client side
// (or, forward only, read as it arrives), the descriptors are taken and the
// cursor reads its row again (or the first one).
#include <algorithm>
#include <utility>

#include "quellar/client/client.h"
#include "quellar/core/settings.h"
#include "quellar/query/detail/clause_split.h"
#include "quellar/query/detail/read_statement.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// The buffers compare keys without regard to case from the first load on;
// the hashes themselves stay (a caller may hold them).
void MakeCaseInsensitive(Value& buffer) {
  if (HashData* h = buffer.hash()) {
    if (!h->caseInsensitive()) h->setCaseInsensitive(true);
  } else {
    buffer = Value::NewHash(true);
  }
}

// Marks a query's load as under way for the extent of the scope, also when
// a guarded region's handler throws out of it.
class LoadUnderWay {
 public:
  explicit LoadUnderWay(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~LoadUnderWay() { flag_ = was_; }
  LoadUnderWay(const LoadUnderWay&) = delete;
  LoadUnderWay& operator=(const LoadUnderWay&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

void TQuellarQry::Reconnected(const std::shared_ptr<TQuellarSrv>& server) {
  oServer = server;
  // A forward-only query's rows went with the old connection: running it
  // again would hand out its first rows a second time.
  if (lForwardOnly || loading_ || !HoldsResult() ||
      !query::detail::IsReadStatement(cQuery, query::detail::BackslashEscapes(*this)))
    return;
  Refresh();
}

void TQuellarQry::LoadQuery(const Value& split) { loaded_ = Load(split, std::source_location::current()); }

bool TQuellarQry::Load(const Value& split, std::source_location where) {
  // Held for the whole load: a callback may drop the caller's reference.
  Value self(std::static_pointer_cast<TQuellarQry>(shared_from_this()));
  bool caseSensitive = Q_SETCASESENSITIVE();
  if (bOnLoadQuery.isCallback()) bOnLoadQuery.call({self});
  auto srv = oServer.lock();
  if (!srv) return false;
  // A stream still read holds the connection: it goes before the statement.
  if (streamed_ && HoldsResult()) {
    MYSQLFREERESULT(hResult);
    hResult = Value(0);
  }
  {
    LoadUnderWay underWay(loading_);
    // A statement that only reads is sent again when the connection was
    // found lost and has been reopened; the loss of any other is reported.
    const bool sent = query::detail::IsReadStatement(cQuery, query::detail::BackslashEscapes(*this))
                          ? srv->SqlQueryForRead(cQuery, where)
                          : srv->SqlQueryForResult(cQuery, where);
    if (!sent) return false;
  }
  if (!split.isLogical() || split.logical()) BuildDatas();
  if (HoldsResult()) MYSQLFREERESULT(hResult);
  hResult = Value(0);
  hResult = lForwardOnly ? MYSQLUSERESULT(srv->hMysql) : MYSQLSTORERESULT(srv->hMysql);
  streamed_ = lForwardOnly;
  if (!HoldsResult()) {
    // No result set: a statement without rows is fine; one whose result was
    // due but could not be stored is the client's error. A connection lost
    // while the rows were read leaves no column count, only its error.
    if (MYSQLGETERRNO(srv->hMysql).asInt() != 0 || MYSQLFIELDCOUNT(srv->hMysql).asInt() != 0) {
      srv->CheckResultError();
      return false;
    }
    return srv->FreeNextResults();
  }
  // The query holds its statement's first result; the others (a CALL's
  // status, further statements of a multi-statement text) are freed, those
  // of a stream once its rows have ended.
  if (!lForwardOnly) srv->FreeNextResults();
  aStructure = MYSQLRESULTSTRUCTURE(hResult, Value(caseSensitive), Value(Q_LOGICALVALUE()));
  nRecCount = lForwardOnly ? 0 : MYSQLNUMROWS(hResult).asInt();
  // A stored result's row number survives; a stream starts before its first row.
  nRecNo = lForwardOnly ? 0 : std::max<int64_t>(1, nRecNo);
  nFCount = static_cast<int64_t>(aStructure.size());
  lEof = nRecCount <= 0;
  lBof = true;
  MakeCaseInsensitive(hRow);
  MakeCaseInsensitive(hOldRow);
  for (int64_t p = 1; p <= nFCount; ++p) SetData(Value(static_cast<long long>(p)), Value());
  bufferRow_.reset();  // until the move below reads a row
  putBackCells_.reset();
  if (lForwardOnly) {
    lEof = false;
    StreamOn(1);
  } else {
    GetRow();
  }
  return true;
}

}  // namespace quellar
