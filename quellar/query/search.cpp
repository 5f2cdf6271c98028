// Searching the query's stored result without asking the server: the
// caller's values become search texts for the client layer's searchers,
// which read the raw cells; on a find the cursor moves there when asked.
#include "quellar/client/search.h"

#include "quellar/client/sql_literal.h"
#include "quellar/query/detail/query_dispatch.h"
#include "quellar/query/query.h"

namespace quellar {
namespace {

using Searcher = Value (*)(const Value&, const Value&, const Value&, const Value&, const Value&);

bool IsFieldPosition(const TQuellarQry& query, const Value& position) {
  return position.isNumber() && position.asInt() >= 1 && position.asInt() <= query.nFCount;
}

bool Moves(const Value& move) { return !move.isLogical() || move.logical(); }

// The text form of a value for a field's type letter: the SQL literal
// without quotes. A timestamp field holds text, so a text sought in one is
// the trimmed text itself.
Value SearchText(const std::string& letter, const Value& value) {
  const bool textStamp = letter == "T" && value.isText();
  return Value(CLIPVALUE2SQL(value, Value(textStamp ? "C" : letter), Value(false)));
}

int64_t Found(TQuellarQry& query, const Value& row, const Value& move) {
  const int64_t found = row.asInt();
  if (found > 0 && Moves(move)) query.GetRow(Value(static_cast<long long>(found)));
  return found;
}

// Find and Locate: the caller's field list becomes positions and its value
// list search texts, in place.
int64_t SearchFields(TQuellarQry& query, const Value& values, const Value& fields, const Value& first,
                     const Value& last, const Value& move, Searcher searcher) {
  if (query.nRecCount == 0) return 0;
  ArrayData* positions = fields.array();
  if (!positions) return 0;
  for (Value& field : positions->items)
    if (field.isText()) field = Value(static_cast<long long>(query.FieldPos(field)));
  for (const Value& field : positions->items)
    if (!IsFieldPosition(query, field)) return 0;
  if (ArrayData* texts = values.array()) {
    for (size_t i = 0; i < texts->items.size() && i < positions->items.size(); ++i)
      texts->items[i] = SearchText(query.FieldType(positions->items[i]), texts->items[i]);
  }
  return Found(query, searcher(query.hResult, fields, values, first, last), move);
}

}  // namespace

int64_t TQuellarQry::Find(const Value& values, const Value& fields, const Value& first, const Value& last,
                          const Value& move) {
  if (RefusedForwardOnly("Find")) return 0;
  return SearchFields(*this, values, fields, first, last, move, MYFIND);
}

int64_t TQuellarQry::Locate(const Value& values, const Value& fields, const Value& first, const Value& last,
                            const Value& move) {
  if (RefusedForwardOnly("Locate")) return 0;
  return SearchFields(*this, values, fields, first, last, move, MYLOCATE);
}

int64_t TQuellarQry::Seek(const Value& value, const Value& field, const Value& first, const Value& last,
                          const Value& soft, const Value& move) {
  if (RefusedForwardOnly("Seek")) return 0;
  if (nRecCount == 0) return 0;
  const Value position = FieldToNum(field);
  if (!IsFieldPosition(*this, position)) return 0;
  const std::string letter = FieldType(position);
  if (letter == "D") return 0;  // date fields are not sought
  const Value sought = letter == "N" && !value.isNumber() ? Value(Number::FromText(value.text())) : value;
  return Found(*this, MYSEEK2(hResult, position, SearchText(letter, sought), first, last, soft), move);
}

void query::detail::AddSearchMethods(DispatchBuilder<TQuellarQry>& b) {
  b.method("Find", &TQuellarQry::Find).method("Locate", &TQuellarQry::Locate).method("Seek", &TQuellarQry::Seek);
}

}  // namespace quellar
