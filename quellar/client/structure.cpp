// Field descriptor records and the type letters of the MySQL type codes.
#include "quellar/client/structure.h"

#include <string>

#include "quellar/client/detail/handles.h"
#include "quellar/core/text.h"

namespace quellar {

using namespace client::detail;

namespace {

std::string Bytes(const char* text, unsigned length) { return text != nullptr ? std::string(text, length) : ""; }

}  // namespace

char FieldTypeLetter(int typeCode, uint64_t length, bool logical) {
  switch (typeCode) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_BIT:
      // Only a column of length 1 (TINYINT(1), BOOLEAN, BIT(1)) can hold
      // nothing but a truth value; a wider one holds numbers a logical would lose.
      return logical && length == 1 ? 'L' : 'N';
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_NEWDECIMAL:
      return 'N';
    case MYSQL_TYPE_TIMESTAMP:
      return 'T';
    case MYSQL_TYPE_DATE:
      return 'D';
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
      return 'C';
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return 'M';
    default:  // NULL, NEWDATE, VARCHAR, ENUM, SET, TINY_BLOB, GEOMETRY, ...
      return 'U';
  }
}

Value MYSQLRESULTSTRUCTURE(const Value& res, const Value& keepTableCase, const Value& logical) {
  Value records = Value::NewArray();
  const Result* r = FindResult(res);
  if (r == nullptr) return records;
  const bool lowerTable = !keepTableCase.logical();
  for (unsigned i = 0; i < r->columnCount(); ++i) {
    // By position, not through the result's column cursor, so that every
    // call sees every column.
    const MYSQL_FIELD* f = r->driver().mysql_fetch_field_direct(r->get(), i);
    std::string table = Bytes(f->table, f->table_length);
    records.push(Value::NewArray({
        Value(Lower(Bytes(f->name, f->name_length))),
        Value(lowerTable ? Lower(table) : std::move(table)),
        // Connector/C leaves def_length at 0: the default ends at its zero byte.
        Value(f->def != nullptr ? f->def : ""),
        Value(static_cast<int>(f->type)),
        Value(f->length),
        Value(f->max_length),
        Value(f->flags),
        Value(f->decimals),
        Value(std::string(1, FieldTypeLetter(f->type, f->length, logical.logical()))),
    }));
  }
  return records;
}

std::vector<int> ResultCollations(const Value& res) {
  std::vector<int> collations;
  const Result* r = FindResult(res);
  if (r == nullptr) return collations;
  for (unsigned i = 0; i < r->columnCount(); ++i) {
    collations.push_back(static_cast<int>(r->driver().mysql_fetch_field_direct(r->get(), i)->charsetnr));
  }
  return collations;
}

Value MYAND(const Value& a, const Value& b) {
  const auto bits = [](const Value& v) { return v.isNumber() ? static_cast<int32_t>(v.asInt()) : 0; };
  return Value(bits(a) & bits(b));
}

}  // namespace quellar
