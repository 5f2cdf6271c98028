// Paging: the query keeps one page of its result loaded. The LIMIT clause
// holds the page's offset and size; a page move counts the selection afresh,
// so that the page count follows rows added or removed, rewrites the clause
// and runs the statement again.
#include "query/detail/query_dispatch.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {
namespace {

// The selection's row count, asked of the server. NIL when it cannot be
// obtained: the counting statement failed and the server has reported it.
Value CountRows(TQuellarQry& q) {
  auto srv = q.oServer.lock();
  if (!srv) return Value();
  return srv->GetRowsFromQry(Value(std::static_pointer_cast<TQuellarQry>(q.shared_from_this())));
}

// nTotalRows divided by nPageStep, rounded up. The value layer's arithmetic
// meets a step of 0, which the caller must not give, with its zero-divisor
// error instead of a crash.
void CountPages(TQuellarQry& q) {
  Value pages = Int(q.nTotalRows / q.nPageStep);
  if (q.nTotalRows % q.nPageStep > Value(0)) pages = pages + Value(1);
  q.nMaxPages = pages;
}

// A move starts from a fresh count. When there is none, the move is given up
// and the page state stays as the last count left it: loading a page now
// would most likely fail again and report the same failure a second time.
bool Recount(TQuellarQry& q) {
  Value total = CountRows(q);
  if (!total.isNumber()) return false;
  q.nTotalRows = total;
  CountPages(q);
  return true;
}

std::string PageLimit(const TQuellarQry& q) {
  return q.nCurrentLimit.number().plain() + "," + q.nPageStep.number().plain();
}

// Rewrites the LIMIT clause for the page; with notify (default true) the page
// is loaded and bOnChangePage told the direction (true: backward).
void ShowPage(TQuellarQry& q, const Value& notify, bool backward) {
  const bool run = !notify.isLogical() || notify.logical();
  q.SetLimit(Value(PageLimit(q)), Value(run));
  if (run && q.bOnChangePage.isCallback()) {
    Value callback = q.bOnChangePage;  // the callback may replace the member
    callback.call({Value(backward)});
  }
}

Value PageCount(const Value& count) { return count.isNil() ? Value(1) : count; }

}  // namespace

void TQuellarQry::SetPages(const Value& step) {
  auto keep = shared_from_this();  // callbacks of the load may drop the caller's reference
  Value total = CountRows(*this);
  // Without a count paging stays as it was; the failure has been reported.
  if (!total.isNumber()) return;
  lPagination = true;
  nPageStep = step.isNil() ? Value(100) : step;
  nCurrentLimit = Value(0);
  nCurrentPage = Value(1);
  nTotalRows = total;
  CountPages(*this);
  SetLimit(Value(PageLimit(*this)));
}

void TQuellarQry::NextPage(const Value& count, const Value& notify) {
  if (!lPagination) return;
  auto keep = shared_from_this();
  if (!Recount(*this)) return;
  const Value pages = PageCount(count);
  if (nCurrentPage + pages < nMaxPages) {
    nCurrentLimit = nCurrentLimit + nPageStep * pages;
    nCurrentPage = nCurrentPage + pages;
  } else {
    // The last page shows the last nPageStep rows, overlapping the page
    // before it when the row count is no multiple of the step.
    nCurrentLimit = Max(nTotalRows - nPageStep, Value(0));
    nCurrentPage = nMaxPages;
  }
  ShowPage(*this, notify, false);
}

void TQuellarQry::PrevPage(const Value& count, const Value& notify) {
  if (!lPagination) return;
  auto keep = shared_from_this();
  if (!Recount(*this)) return;
  const Value pages = PageCount(count);
  if (nCurrentPage - pages > Value(0)) {
    nCurrentLimit = Max(nCurrentLimit - nPageStep * pages, Value(0));
    nCurrentPage = Max(nCurrentPage - pages, Value(1));
  } else {
    nCurrentLimit = Value(0);
    nCurrentPage = Value(1);
  }
  ShowPage(*this, notify, true);
}

void TQuellarQry::FirstPage() {
  if (lPagination) PrevPage(nCurrentPage - Value(1));
}

void TQuellarQry::LastPage() {
  if (lPagination) NextPage(nMaxPages - nCurrentPage);
}

void TQuellarQry::GoToPage(const Value& page) {
  if (!lPagination) return;
  if (page < nCurrentPage) {
    PrevPage(nCurrentPage - page);
  } else if (page > nCurrentPage) {
    NextPage(page - nCurrentPage);
  }
}

void AddPagingMethods(DispatchBuilder<TQuellarQry>& b) {
  b.method("SetPages", &TQuellarQry::SetPages)
      .method("NextPage", &TQuellarQry::NextPage)
      .method("PrevPage", &TQuellarQry::PrevPage)
      .method("FirstPage", &TQuellarQry::FirstPage)
      .method("LastPage", &TQuellarQry::LastPage)
      .method("GoToPage", &TQuellarQry::GoToPage);
}

}  // namespace quellar
