// CreateTable: a CREATE TABLE statement made from a column list, with a fixed
// mapping from type letters to column types.
#include "quellar/client/client.h"
#include "quellar/client/sql_literal.h"
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/server/server.h"
#include "quellar/server/table_definition.h"

namespace quellar {
namespace {

// Checks a column list and its key columns, then assembles one CREATE TABLE text and sends it
// through SqlQuery. CreateTable runs VERIFYSTRUCTURE first and MissingKeyColumn, built on
// HasColumn, only if that finds nothing, so a refused list sends no statement. ColumnText then
// writes each entry's definition, with DefaultClause for its DEFAULT part, and the key clauses and
// extra text follow.
bool HasColumn(const std::vector<Value>& entries, const std::string& name) {
  for (const Value& entry : entries)
    if (IsColumn(entry, name)) return true;
  return false;
}

// The internal error of the first key column given but not in the list, or 0.
int MissingKeyColumn(const std::vector<Value>& entries, const std::string& primary, const std::string& unique,
                     const std::string& increment) {
  // With several key columns missing only the first in this order is reported; an empty name means
  // that key was not asked for.
  if (!primary.empty() && !HasColumn(entries, primary)) return kErrPrimaryKeyMissing;
  if (!unique.empty() && !HasColumn(entries, unique)) return kErrUniqueKeyMissing;
  if (!increment.empty() && !HasColumn(entries, increment)) return kErrAutoIncrementMissing;
  return 0;
}

std::string DefaultClause(const Value& entry, const Value& connection) {
  Value fallback = entry.at(6);
  if (fallback.isNil()) return "";
  // A default text comes from outside: escaped, so that a quote in it cannot
  // end its literal early. A blank text still gives NULL.
  if (fallback.isText() && !IsEmptyText(fallback.text()))
    fallback = MYSQLESCAPE(Value(AllTrim(fallback.text())), connection);
  return " DEFAULT " + CLIPVALUE2SQL(fallback);
}

std::string ColumnText(const Value& entry, const Value& primary, const Value& increment, const Value& connection) {
  std::string name = entry.at(1).text();
  std::string type = entry.at(2).text();
  int64_t length = entry.at(3).asInt();
  int64_t decimals = entry.at(4).asInt();
  std::string width = "(" + std::to_string(length) + ")";
  std::string notNull = FNOTNULL(entry, primary, increment);
  // Long text leaves before the default is built, because MySQL refuses a literal DEFAULT on a
  // text column.
  if (type == "M") return name + " text" + notNull;
  std::string fallback = DefaultClause(entry, connection);
  if (type == "N") {
    // Whole numbers get a type that holds every value of that many digits: 4 digits fit smallint
    // (32767), 6 mediumint (8388607), 9 int (2147483647), 18 bigint. Length 10 therefore gives
    // bigint(10), and length 19 gives decimal(19,0).
    if (decimals != 0 || length > 18)
      return name + " decimal(" + std::to_string(length) + "," + std::to_string(decimals) + ")" + notNull + fallback;
    // The fallback is left out because the server takes no DEFAULT on an AUTO_INCREMENT column.
    if (IsColumn(entry, increment.text())) return name + " int" + width + notNull + " auto_increment";
    if (length <= 4) return name + " smallint" + width + notNull + fallback;
    if (length <= 6) return name + " mediumint" + width + notNull + fallback;
    if (length <= 9) return name + " int" + width + notNull + fallback;
    return name + " bigint" + width + notNull + fallback;
  }
  if (type == "D") return name + " date " + notNull + fallback;
  if (type == "L") return name + " tinyint (1)" + notNull + fallback;
  if (type == "B") return name + " mediumblob " + notNull + fallback;
  if (type == "I") return name + " mediumint " + notNull + fallback;
  if (type == "T") return name + " timestamp" + width + notNull + fallback;
  // Any other letter ends here, lower-case ones too, since the comparisons are exact.
  return name + " char" + width + notNull + fallback;
}

}  // namespace

bool TQuellarSrv::CreateTable(const Value& table, const Value& columns, const Value& primaryKey, const Value& uniqueKey,
                              const Value& autoIncrement, const Value& extra, const Value& ifNotExists,
                              const Value& verify) {
  // Gives the reference below a living empty list to bind to when columns is no array.
  static const std::vector<Value> kNoColumns;
  const std::vector<Value>& entries = columns.isArray() ? columns.array()->items : kNoColumns;
  std::string primary = Q_LOWERCASE(primaryKey.text());
  std::string unique = Q_LOWERCASE(uniqueKey.text());
  std::string increment = Q_LOWERCASE(autoIncrement.text());
  std::string tail = Q_LOWERCASE(extra.text());

  // Checking is on unless the caller passes a logical false; an omitted argument counts as true.
  if ((!verify.isLogical() || verify.logical()) && !entries.empty()) {
    Value code = VERIFYSTRUCTURE(columns);
    int missing = code.isNil() ? MissingKeyColumn(entries, primary, unique, increment) : 0;
    if (!code.isNil() || missing != 0) {
      RaiseInternal(code.isNil() ? missing : static_cast<int>(code.asInt()));
      return false;
    }
  }

  std::string statement = "CREATE TABLE ";
  if (!ifNotExists.isLogical() || ifNotExists.logical()) statement += " IF NOT EXISTS ";
  statement += Q_LOWERCASE(table.text());
  // Without columns the extra text must carry the rest of the statement, such as "like other"; the
  // key arguments are not used.
  if (entries.empty()) return SqlQuery(statement + " " + tail + ";");

  statement += " (";
  for (const Value& entry : entries) statement += ColumnText(entry, Value(primary), Value(increment), hMysql) + ",";
  if (!primary.empty()) statement += " PRIMARY KEY (" + primary + "),";
  if (!unique.empty() && nInternalError == 0) statement += " UNIQUE " + unique + " (" + unique + "),";
  // Each column and key clause ends in a comma, and entries is not empty here, so the last
  // character is one to drop.
  statement.pop_back();
  return SqlQuery(statement + ")" + tail + ";");
}

}  // namespace quellar
