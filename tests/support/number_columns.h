// Numeric columns of every type at their limits, with values drawn for each,
// and the server's own texts of what a table holds, read by the mariadb
// client: what an export of the table must give back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace quellar::test {

/// A column type and the values of its rows, each one the type holds.
struct NumberColumn {
  std::string type;                   ///< as CREATE TABLE takes it: "DECIMAL(5,5) UNSIGNED"
  std::vector<std::string> literals;  ///< kNumberRows SQL literals
};

inline constexpr size_t kNumberRows = 8;

/// DECIMAL(M,D) for every M from 1 to 65 and every D from 0 to M (as far
/// as the server takes, up to 38), signed and unsigned; FLOAT(M,D) for M up to 7 and DOUBLE(M,D) for M up to 15 with
/// every D of a few M, signed and unsigned; FLOAT and DOUBLE without a size;
/// the integer types signed and unsigned. Each column's rows hold its
/// largest and smallest value, its smallest fraction above 0 and below, a
/// negative fraction near -1 and one near 0 (for unsigned columns positive
/// ones), and random digits. Undeclared FLOAT and DOUBLE values have at most
/// 6 decimals and 15 significant digits. The same for every call.
std::vector<NumberColumn> NumberColumnsAtTheirLimits();

/// The statements that make table `name` of the columns from `first` on (at
/// most `count`), named c1, c2, ... after a key k, and fill its kNumberRows
/// rows, k = 1 to kNumberRows.
std::vector<std::string> NumberTableStatements(const std::string& name, const std::vector<NumberColumn>& columns,
                                               size_t first, size_t count);

/// The rows of `statement` in `database` as the mariadb client prints them
/// in batch mode: one vector of texts per row, a text per column.
std::vector<std::vector<std::string>> ServerRows(const TestServer& server, const std::string& database,
                                                 const std::string& statement);

/// Makes the tables of NumberColumnsAtTheirLimits in `database`, 120
/// columns a table (which keeps records and headers small), by `exec`; for
/// each, writes the server's texts of its rows to `tsvPath(name)`, a tab
/// between the columns and a line a row, and calls `check(name, select)`
/// with the statement that reads the table in key order.
void ForEachNumberTable(const TestServer& server, const std::string& database,
                        const std::function<void(const std::string&)>& exec,
                        const std::function<std::string(const std::string&)>& tsvPath,
                        const std::function<void(const std::string& name, const std::string& select)>& check);

}  // namespace quellar::test
