// A generator of tables that a dump must carry unchanged: every column type
// the server has, NULLs, every byte value, texts holding line ends, control
// bytes, quotes, backslashes and statement words at the start of a line,
// and names holding blanks, quotes, backquotes, non-ASCII letters and line
// breaks. Values are written as hexadecimal literals, so the statements
// that make the tables read the same under any SQL mode.
#pragma once

#include <string>
#include <vector>

namespace quellar::test {

/// The statements that create and fill one table.
struct HostileTable {
  std::string name;
  std::vector<std::string> statements;
};

/// A text as a literal that reads the same under any SQL mode: its bytes in
/// hexadecimal, converted to utf8mb4.
std::string Utf8Literal(const std::string& text);

/// A name as a quoted identifier.
std::string Identifier(const std::string& name);

/// The texts that have broken dumps: line ends of every kind, NUL, 0x1A,
/// quotes and backslashes, and statements or markers after a line end.
const std::vector<std::string>& HostileTexts();

/// A table of every column type (generated ones among them), one row per hostile text (in every text
/// and byte column), one of NULLs, and one of extreme values.
HostileTable EveryTypeTable();

/// Small tables whose table and column names are hostile, each with a few rows.
std::vector<HostileTable> HostileNameTables();

}  // namespace quellar::test
