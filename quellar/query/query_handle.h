// A query object owned by a C++ scope: the handle ends the query (its result
// released, its entry in the server object's registry removed) when it goes
// out of scope, so a query made for one block does not outlive it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "quellar/query/query.h"
#include "quellar/query/rows.h"
#include "quellar/query/typed_fields.h"

namespace quellar {

class QueryHandle {
 public:
  QueryHandle() = default;
  /// Takes over a query object, as TQuellarSrv::Query returns it.
  explicit QueryHandle(std::shared_ptr<TQuellarQry> query) : query_(std::move(query)) {}
  ~QueryHandle() { reset(); }
  QueryHandle(QueryHandle&& other) noexcept : query_(std::move(other.query_)) {}
  QueryHandle& operator=(QueryHandle&& other) noexcept {
    if (this != &other) {
      reset();
      query_ = std::move(other.query_);
    }
    return *this;
  }
  QueryHandle(const QueryHandle&) = delete;
  QueryHandle& operator=(const QueryHandle&) = delete;

  explicit operator bool() const { return query_ != nullptr; }
  TQuellarQry* operator->() const { return query_.get(); }
  TQuellarQry& operator*() const { return *query_; }
  const std::shared_ptr<TQuellarQry>& get() const { return query_; }

  /// Get<T> of the current row (quellar/query/typed_fields.h).
  template <class T>
  std::optional<T> Get(std::string_view name) const {
    return quellar::Get<T>(*query_, name);
  }
  /// The query's rows, from the first (quellar/query/rows.h).
  RowRange rows() const { return RowRange(*query_); }

  /// Ends the query now; the handle holds none afterwards.
  void reset() {
    if (query_) query_->End();
    query_.reset();
  }

 private:
  std::shared_ptr<TQuellarQry> query_;
};

}  // namespace quellar
