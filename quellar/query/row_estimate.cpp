#include "quellar/query/row_estimate.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "quellar/client/client.h"
#include "quellar/query/detail/clause_split.h"

namespace quellar {
namespace {

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// The columns of EXPLAIN's answer by name: its layout differs between
// server versions.
size_t ColumnNamed(const Value& structure, std::string_view name) {
  for (size_t i = 1; i <= structure.size(); ++i) {
    if (structure.at(i).at(kFieldName).text() == name) return i - 1;
  }
  return std::numeric_limits<size_t>::max();
}

}  // namespace

std::optional<int64_t> EstimatedRows(TQuellarSrv& server, const std::string& statement) {
  const Value& h = server.hMysql;
  const bool backslashEscapes = MYSQLESCAPE(Value("\\"), h).text().size() == 2;
  if (!query::detail::SplitStatement(statement, backslashEscapes)) return std::nullopt;
  const std::string explain = "EXPLAIN " + statement;
  if (MYSQLQUERY(h, Value(explain), Value(static_cast<long long>(explain.size()))).asInt() != 0) return std::nullopt;
  const Value res = MYSQLSTORERESULT(h);
  if (res.asInt() == 0) return std::nullopt;
  const Value structure = MYSQLRESULTSTRUCTURE(res);
  const size_t id = ColumnNamed(structure, "id"), rows = ColumnNamed(structure, "rows");
  std::optional<int64_t> estimate;
  for (RawRow row = RawFetchRow(res); row; row = RawFetchRow(res)) {
    if (WholeNumber(row[id].bytes()) != 1) continue;
    // A table the plan reads without rows of its own ("Select tables
    // optimized away", a constant table) counts once.
    const int64_t expected = WholeNumber(row[rows].bytes()).value_or(1);
    const int64_t sofar = estimate.value_or(1);
    estimate = expected > 0 && sofar > std::numeric_limits<int64_t>::max() / expected
                   ? std::numeric_limits<int64_t>::max()
                   : sofar * expected;
  }
  MYSQLFREERESULT(res);
  MYSQLFREENEXTRESULTS(h);
  return estimate;
}

}  // namespace quellar
