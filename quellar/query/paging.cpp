// Paging: the query keeps one page of its result loaded. The LIMIT clause
// holds the page's offset and size; a page move counts the selection afresh,
// so that the page count follows rows added or removed, rewrites the clause
// and runs the statement again.
#include <functional>
#include <string>

#include "quellar/core/value.h"
#include "quellar/query/detail/query_dispatch.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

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

// The paging state a move changes, kept so that a move whose page could not
// be loaded leaves the query on the page it holds: a page number and count
// that say another page than its rows would be a move half-done.
struct PageState {
  bool paged;
  Value page, offset, total, pages, step;

  explicit PageState(const TQuellarQry& q)
      : paged(q.lPagination),
        page(q.nCurrentPage),
        offset(q.nCurrentLimit),
        total(q.nTotalRows),
        pages(q.nMaxPages),
        step(q.nPageStep) {}
  void PutBack(TQuellarQry& q) const {
    q.lPagination = paged;
    q.nCurrentPage = page;
    q.nCurrentLimit = offset;
    q.nTotalRows = total;
    q.nMaxPages = pages;
    q.nPageStep = step;
  }
};

// Rewrites the LIMIT clause for the page; with notify (default true) the page
// is loaded and bOnChangePage told the direction (true: backward). A page
// whose load failed (reported; the clause is then left as it was) puts the
// paging state `before` back and tells nobody.
void ShowPage(TQuellarQry& q, const Value& notify, bool backward, const PageState& before) {
  const bool run = !notify.isLogical() || notify.logical();
  const std::string limit = PageLimit(q);
  q.SetLimit(Value(limit), Value(run));
  if (run && q.cLimit != limit) {
    before.PutBack(q);
    return;
  }
  if (run && q.bOnChangePage.isCallback()) {
    Value callback = q.bOnChangePage;  // the callback may replace the member
    callback.call({Value(backward)});
  }
}

Value PageCount(const Value& count) { return count.isNil() ? Value(1) : count; }

// Settles a move on a page of the result as it is now. Rows added or
// removed since the last move can take the page arithmetic past either end
// (a page beyond the last, a negative offset) or leave an offset outside its
// page, so the page is kept within 1 and nMaxPages, page 1 starts at the
// first row, the last page shows the last nPageStep rows (overlapping the
// page before it when the row count is no multiple of the step), and any
// other page p starts within its own rows: after row (p - 2) * nPageStep, at
// row (p - 1) * nPageStep + 1 at the latest. A result of no rows has no
// pages; every move on it shows the empty first page.
void SettlePage(TQuellarQry& q, Value page, Value offset) {
  const Value last = Max(q.nTotalRows - q.nPageStep, Value(0));
  if (q.nMaxPages > Value(0) && page >= q.nMaxPages) {
    page = q.nMaxPages;
    offset = last;
  } else if (page <= Value(1) || q.nMaxPages <= Value(0)) {
    page = Value(1);
    offset = Value(0);
  } else {
    const Value earliest = (page - Value(2)) * q.nPageStep + Value(1);
    offset = Min(Min(Max(offset, earliest), (page - Value(1)) * q.nPageStep), last);
  }
  q.nCurrentPage = page;
  q.nCurrentLimit = offset;
}

// A forward move by the number of pages `pages` gives once the selection has
// been counted afresh.
void MoveForward(TQuellarQry& q, const std::function<Value(const TQuellarQry&)>& pages, const Value& notify) {
  if (!q.lPagination) return;
  auto keep = q.shared_from_this();  // callbacks of the load may drop the caller's reference
  const PageState before(q);
  if (!Recount(q)) return;
  const Value target = q.nCurrentPage + pages(q);
  SettlePage(q, target, q.nCurrentLimit + q.nPageStep * (target - q.nCurrentPage));
  ShowPage(q, notify, false, before);
}

}  // namespace

void TQuellarQry::SetPages(const Value& step) {
  if (RefusedForwardOnly("SetPages")) return;
  auto keep = shared_from_this();  // callbacks of the load may drop the caller's reference
  Value total = CountRows(*this);
  // Without a count paging stays as it was; the failure has been reported.
  if (!total.isNumber()) return;
  const PageState before(*this);
  lPagination = true;
  nPageStep = step.isNil() ? Value(100) : step;
  nCurrentLimit = Value(0);
  nCurrentPage = Value(1);
  nTotalRows = total;
  CountPages(*this);
  const std::string limit = PageLimit(*this);
  SetLimit(Value(limit));
  if (cLimit != limit) before.PutBack(*this);  // the first page could not be loaded
}

void TQuellarQry::NextPage(const Value& count, const Value& notify) {
  if (RefusedForwardOnly("NextPage")) return;
  MoveForward(
      *this, [&count](const TQuellarQry&) { return PageCount(count); }, notify);
}

void TQuellarQry::PrevPage(const Value& count, const Value& notify) {
  if (RefusedForwardOnly("PrevPage")) return;
  if (!lPagination) return;
  auto keep = shared_from_this();
  const PageState before(*this);
  if (!Recount(*this)) return;
  const Value pages = PageCount(count);
  SettlePage(*this, nCurrentPage - pages, nCurrentLimit - nPageStep * pages);
  ShowPage(*this, notify, true, before);
}

void TQuellarQry::FirstPage() {
  if (RefusedForwardOnly("FirstPage")) return;
  if (lPagination) PrevPage(nCurrentPage - Value(1));
}

void TQuellarQry::LastPage() {
  if (RefusedForwardOnly("LastPage")) return;
  // The distance to the last page is taken from the move's own count: the
  // last count may be out of date.
  MoveForward(
      *this, [](const TQuellarQry& q) { return q.nMaxPages - q.nCurrentPage; }, Value());
}

void TQuellarQry::GoToPage(const Value& page) {
  if (RefusedForwardOnly("GoToPage")) return;
  if (!lPagination) return;
  if (page < nCurrentPage) {
    PrevPage(nCurrentPage - page);
  } else if (page > nCurrentPage) {
    NextPage(page - nCurrentPage);
  }
}

void query::detail::AddPagingMethods(DispatchBuilder<TQuellarQry>& b) {
  b.method("SetPages",
           [](TQuellarQry& q, Args& a) {
             q.SetPages(Arg(a, 0));
             return Value();
           })
      .method("NextPage",
              [](TQuellarQry& q, Args& a) {
                q.NextPage(Arg(a, 0), Arg(a, 1));
                return Value();
              })
      .method("PrevPage",
              [](TQuellarQry& q, Args& a) {
                q.PrevPage(Arg(a, 0), Arg(a, 1));
                return Value();
              })
      .method("FirstPage",
              [](TQuellarQry& q, Args&) {
                q.FirstPage();
                return Value();
              })
      .method("LastPage",
              [](TQuellarQry& q, Args&) {
                q.LastPage();
                return Value();
              })
      .method("GoToPage", [](TQuellarQry& q, Args& a) {
        q.GoToPage(Arg(a, 0));
        return Value();
      });
}

}  // namespace quellar
