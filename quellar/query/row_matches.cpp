// The test that a write's condition tells its row apart. The first statement
// reads at most two of the rows it holds for, with the table's column
// descriptors; when there are two, the second groups every row it holds for
// by every column, compared exactly, and counts at most two groups.
#include "quellar/query/detail/row_matches.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "quellar/client/client.h"
#include "quellar/query/detail/sql_name.h"

namespace quellar::query::detail {
namespace {

// The stored result of a statement, freed when it goes out of scope; none
// when the statement failed or its result could not be stored (reported).
class StoredResult {
 public:
  static std::optional<StoredResult> Of(TQuellarSrv& server, const std::string& statement) {
    if (!server.SqlQueryForResult(statement)) return std::nullopt;
    Value result = MYSQLSTORERESULT(server.hMysql);
    if (result.asInt() == 0) {
      server.CheckResultError();
      return std::nullopt;
    }
    StoredResult stored(result);
    if (!server.FreeNextResults()) return std::nullopt;
    return stored;
  }
  StoredResult(StoredResult&& other) noexcept : result_(std::exchange(other.result_, Value(0))) {}
  StoredResult(const StoredResult&) = delete;
  StoredResult& operator=(const StoredResult&) = delete;
  StoredResult& operator=(StoredResult&&) = delete;
  ~StoredResult() {
    if (result_.asInt() != 0) MYSQLFREERESULT(result_);
  }

  int64_t rows() const { return MYSQLNUMROWS(result_).asInt(); }
  const Value& handle() const { return result_; }

 private:
  explicit StoredResult(Value result) : result_(std::move(result)) {}
  Value result_;
};

// A column as the grouping compares it: numbers (FLOAT and DOUBLE by the
// value stored, not by the digits printed), BIT, dates and times by their
// value, and everything else by its bytes, which the column's collation may
// take for equal ('a' and 'A ').
std::string ExactForm(const Value& record) {
  std::string name = SqlName(record.at(kFieldName).text());
  switch (static_cast<int>(record.at(kFieldType).asInt())) {
    case kTypeDecimal:
    case kTypeTiny:
    case kTypeShort:
    case kTypeLong:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeTimestamp:
    case kTypeLongLong:
    case kTypeInt24:
    case kTypeDate:
    case kTypeTime:
    case kTypeDateTime:
    case kTypeYear:
    case kTypeNewDate:
    case kTypeBit:
    case kTypeNewDecimal:
      return name;
    default:
      return "HEX(" + name + ")";
  }
}

}  // namespace

RowMatches MatchesOf(TQuellarSrv& server, const std::string& table, const std::string& condition) {
  const std::string from = " FROM " + table + " WHERE " + condition;
  const auto rows = StoredResult::Of(server, "SELECT *" + from + " LIMIT 2");
  if (!rows) return RowMatches::kFailed;
  if (rows->rows() < 2) return rows->rows() == 0 ? RowMatches::kNone : RowMatches::kOne;
  const Value structure = MYSQLRESULTSTRUCTURE(rows->handle());
  std::string columns;
  for (size_t i = 1; i <= structure.size(); ++i) columns += (i > 1 ? ", " : "") + ExactForm(structure.at(i));
  const auto groups = StoredResult::Of(server, "SELECT 1" + from + " GROUP BY " + columns + " LIMIT 2");
  if (!groups) return RowMatches::kFailed;
  return groups->rows() >= 2 ? RowMatches::kSeveral : groups->rows() == 1 ? RowMatches::kOne : RowMatches::kNone;
}

}  // namespace quellar::query::detail
