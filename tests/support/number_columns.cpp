// The numeric columns and their values, drawn from a fixed seed.
#include "tests/support/number_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>

#include "tests/support/run_command.h"

namespace quellar::test {
namespace {

// The most decimals a DECIMAL column takes.
constexpr int kMaxDecimalScale = 38;

class Digits {
 public:
  explicit Digits(uint32_t seed) : random_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  int64_t between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }
  /// `count` random digits, the first one not 0 when `leading` is false.
  std::string draw(int count, bool leading = true) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + (i == 0 && !leading ? 1 + below(9) : below(10)));
    return digits;
  }

 private:
  std::mt19937 random_;
};

// A decimal text of the integer digits and the fraction digits (either may
// be empty).
std::string Decimal(bool negative, const std::string& integer, const std::string& fraction) {
  std::string text = negative ? "-" : "";
  text += integer.empty() ? "0" : integer;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// The rows of a column of `integers` integer and `decimals` fraction digits.
std::vector<std::string> FixedRows(int integers, int decimals, bool isUnsigned, Digits& digits) {
  const std::string nines(static_cast<size_t>(integers), '9');
  const std::string fractionNines(static_cast<size_t>(decimals), '9');
  const std::string smallest = decimals > 0 ? std::string(static_cast<size_t>(decimals - 1), '0') + "1" : "";
  const std::string tenth = decimals > 0 ? "1" + std::string(static_cast<size_t>(decimals - 1), '0') : "";
  // The smallest integer step when the column has no fraction.
  const std::string one = integers > 0 ? "1" : "";
  auto random = [&](bool negative) {
    const int width = integers > 0 ? 1 + digits.below(integers) : 0;
    return Decimal(negative, digits.draw(width, false), digits.draw(decimals));
  };
  const bool sign = !isUnsigned;
  return {Decimal(false, nines, fractionNines),
          sign ? Decimal(true, nines, fractionNines) : "0",
          decimals > 0 ? Decimal(false, "", smallest) : Decimal(false, one, ""),
          Decimal(sign, decimals > 0 ? "" : one, smallest),
          Decimal(sign, decimals > 0 ? "" : nines, fractionNines),
          Decimal(sign, decimals > 0 ? "" : one, tenth),
          random(false),
          random(sign)};
}

void AddDecimals(std::vector<NumberColumn>& columns, Digits& digits) {
  for (int m = 1; m <= 65; ++m) {
    for (int d = 0; d <= std::min(m, kMaxDecimalScale); ++d) {
      for (bool isUnsigned : {false, true}) {
        columns.push_back(
            {"DECIMAL(" + std::to_string(m) + "," + std::to_string(d) + ")" + (isUnsigned ? " UNSIGNED" : ""),
             FixedRows(m - d, d, isUnsigned, digits)});
      }
    }
  }
}

// FLOAT(M,D) and DOUBLE(M,D) where the type holds every value of M digits.
void AddDeclaredBinaries(std::vector<NumberColumn>& columns, Digits& digits) {
  struct Sizes {
    const char* type;
    std::vector<int> m;
  };
  const Sizes sizes[] = {{"FLOAT", {1, 2, 3, 4, 5, 6, 7}}, {"DOUBLE", {1, 2, 5, 10, 15}}};
  for (const Sizes& s : sizes) {
    for (int m : s.m) {
      for (int d = 0; d <= m; ++d) {
        for (bool isUnsigned : {false, true}) {
          if (isUnsigned && d != m && d != 0) continue;
          columns.push_back({std::string(s.type) + "(" + std::to_string(m) + "," + std::to_string(d) + ")" +
                                 (isUnsigned ? " UNSIGNED" : ""),
                             FixedRows(m - d, d, isUnsigned, digits)});
        }
      }
    }
  }
}

// Values of at most 6 decimals: the largest integer the type holds exactly,
// multiples of 10^-6 and random multiples of 1/64 up to `randomRange` / 64.
std::vector<std::string> UndeclaredRows(const std::string& largest, int64_t randomRange, Digits& digits) {
  auto sixtyFourths = [&](bool negative) {
    const int64_t k = digits.between(1, randomRange);
    return std::string(negative ? "-" : "") + std::to_string(k / 64) + "." +
           std::to_string(1000000 + (k % 64) * 15625).substr(1);
  };
  return {largest,     "-" + largest, "0.000001",          "-0.000001",
          "-0.984375", "-0.5",        sixtyFourths(false), sixtyFourths(true)};
}

}  // namespace

std::vector<NumberColumn> NumberColumnsAtTheirLimits() {
  Digits digits(20270105);
  std::vector<NumberColumn> columns;
  AddDecimals(columns, digits);
  AddDeclaredBinaries(columns, digits);
  columns.push_back({"FLOAT", UndeclaredRows("16777216", int64_t{1} << 26, digits)});
  columns.push_back({"DOUBLE", UndeclaredRows("9007199254740992", int64_t{1} << 33, digits)});
  struct Integer {
    const char* type;
    const char* min;
    const char* max;
    const char* unsignedMax;
  };
  const Integer integers[] = {
      {"TINYINT", "-128", "127", "255"},
      {"SMALLINT", "-32768", "32767", "65535"},
      {"MEDIUMINT", "-8388608", "8388607", "16777215"},
      {"INT", "-2147483648", "2147483647", "4294967295"},
      {"BIGINT", "-9223372036854775808", "9223372036854775807", "18446744073709551615"},
  };
  for (const Integer& i : integers) {
    const std::string low = std::string(i.max).substr(0, 1);
    columns.push_back(
        {i.type, {i.max, i.min, "1", "-1", "0", "-" + low, digits.draw(2, false), "-" + digits.draw(2, false)}});
    columns.push_back({std::string(i.type) + " UNSIGNED",
                       {i.unsignedMax, "0", "1", i.max, std::string(i.unsignedMax).substr(1), low,
                        digits.draw(2, false), digits.draw(1, false)}});
  }
  return columns;
}

std::vector<std::string> NumberTableStatements(const std::string& name, const std::vector<NumberColumn>& columns,
                                               size_t first, size_t count) {
  const size_t end = std::min(columns.size(), first + count);
  std::string create = "CREATE TABLE " + name + " (k INT PRIMARY KEY";
  for (size_t i = first; i < end; ++i) create += ", c" + std::to_string(i - first + 1) + " " + columns[i].type;
  std::string insert = "INSERT INTO " + name + " VALUES ";
  for (size_t row = 0; row < kNumberRows; ++row) {
    insert += (row > 0 ? ", (" : "(") + std::to_string(row + 1);
    for (size_t i = first; i < end; ++i) insert += ", " + columns[i].literals[row];
    insert += ")";
  }
  return {create + ")", insert};
}

std::vector<std::vector<std::string>> ServerRows(const TestServer& server, const std::string& database,
                                                 const std::string& statement) {
  const CommandResult result = RunCommand(
      "MYSQL_PWD=" + ShellQuote(server.password) + " mariadb --no-defaults --protocol=TCP --host=" +
      ShellQuote(server.host) + " --port=" + std::to_string(server.port) + " --user=" + ShellQuote(server.user) +
      " --batch --skip-column-names --database=" + ShellQuote(database) + " --execute=" + ShellQuote(statement));
  EXPECT_EQ(result.exit_status, 0) << statement;
  std::vector<std::vector<std::string>> rows;
  size_t at = 0;
  while (at < result.output.size()) {
    const size_t end = result.output.find('\n', at);
    const std::string line = result.output.substr(at, end - at);
    at = end == std::string::npos ? result.output.size() : end + 1;
    std::vector<std::string> texts;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      texts.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(texts));
  }
  return rows;
}

void ForEachNumberTable(const TestServer& server, const std::string& database,
                        const std::function<void(const std::string&)>& exec,
                        const std::function<std::string(const std::string&)>& tsvPath,
                        const std::function<void(const std::string& name, const std::string& select)>& check) {
  const std::vector<NumberColumn> columns = NumberColumnsAtTheirLimits();
  constexpr size_t kColumnsPerTable = 120;
  for (size_t first = 0; first < columns.size(); first += kColumnsPerTable) {
    const std::string name = "limits" + std::to_string(first / kColumnsPerTable + 1);
    for (const std::string& statement : NumberTableStatements(name, columns, first, kColumnsPerTable)) exec(statement);
    const std::string select = "SELECT * FROM " + name + " ORDER BY k";
    {
      std::ofstream rows(tsvPath(name));
      for (const std::vector<std::string>& row : ServerRows(server, database, select)) {
        for (size_t c = 0; c < row.size(); ++c) rows << (c > 0 ? "\t" : "") << row[c];
        rows << "\n";
      }
    }
    check(name, select);
  }
}

}  // namespace quellar::test
