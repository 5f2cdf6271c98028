// The rows of a query as a C++ range: `for (TQuellarQry& row : Rows(*query))`
// moves the query from its first row to its end, the loop body reading the
// current row (FieldGet, Get<T>).
#pragma once

#include <iterator>

#include "quellar/query/query.h"

namespace quellar {

class RowRange {
 public:
  /// Moves the query one row on per step; the row it stands on is the
  /// current row of the query itself, so there is one row at a time.
  class Iterator {
   public:
    using value_type = TQuellarQry;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(TQuellarQry* query) : query_(query) {}
    TQuellarQry& operator*() const { return *query_; }
    Iterator& operator++() {
      query_->Skip();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return query_->Eof(); }

   private:
    TQuellarQry* query_ = nullptr;
  };

  explicit RowRange(TQuellarQry& query) : query_(query) {}
  /// Goes to the first row (GoTop); a query without rows is at its end.
  Iterator begin() {
    query_.GoTop();
    return Iterator(&query_);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  TQuellarQry& query_;
};

/// Every row of the query, from the first.
inline RowRange Rows(TQuellarQry& query) { return RowRange(query); }

}  // namespace quellar
