// The pieces of the statements that write rows: the literal of one value and
// the INSERT statement, with the escape of text values chosen by the caller
// (the connection's own where a server object is at hand, else none or the
// connectionless one).
#pragma once

#include <functional>
#include <string>

#include "quellar/core/value.h"

namespace quellar::server::detail {

/// Elements of a list; 0 for a value that is no list.
size_t ListLength(const Value& list);

/// Turns a text value into the body of a quoted SQL literal.
using TextEscape = std::function<Value(const Value&)>;

/// A text value escaped with `escape` (left as it is when `escape` is
/// empty), then rendered by CLIPVALUE2SQL with its default arguments.
std::string RowLiteral(const Value& value, const TextEscape& escape);

/// "INSERT INTO " + normalized table + " ( " + the fields, each followed by
/// ",", with the last "," replaced by ") VALUES ( ", then the RowLiteral of
/// each value followed by ",", the last "," replaced by ")".
std::string InsertStatement(const Value& table, const Value& fields, const Value& values, const TextEscape& escape);

}  // namespace quellar::server::detail
