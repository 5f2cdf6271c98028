// The hostile tables of the dump suites.
#include "tests/backup/hostile_tables.h"

namespace quellar::test {
namespace {

// Builds the SQL that creates and fills tables whose values, names and comments look like parts of
// a dump or of a statement. EveryTypeTable gives one table with many column types,
// HostileNameTables one small table for each awkward name; both return the name with its
// statements in the order to run them, CREATE first, and run nothing themselves. The hostile
// values travel as hexadecimal, CR LF as X'0D0A', so that their quotes and line ends cannot break
// the INSERT that loads them. Names go through Identifier, and column comments through Text.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex = "X'";
  for (unsigned char b : bytes) hex += std::string{digits[b >> 4], digits[b & 15]};
  return hex + "'";
}

// A text literal as the default SQL mode reads it, for the places where
// the server takes no expression.
std::string Text(const std::string& text) {
  // Quotes and backslashes are doubled: it's becomes 'it''s', and back\slash becomes
  // 'back\\slash'. Line ends pass through unchanged, so the literal may span lines.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\\' || c == '\'') quoted += c == '\\' ? '\\' : '\'';
    quoted += c;
  }
  return quoted + "'";
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because a char of 8 bits never reaches 256, and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The columns that hold any text or bytes, and how a value goes into each.
struct TextColumn {
  const char* name;
  bool bytes;  // a binary column: every byte value fits
};
const TextColumn kTextColumns[] = {
    {"c_char", false},      {"c_varchar", false},  {"c_tinytext", false}, {"c_text", false},    {"c_longtext", false},
    {"c_json_text", false}, {"c_varbinary", true}, {"c_blob", true},      {"c_longblob", true},
};

}  // namespace

// The statement holds only ASCII digits for the text, whatever the connection's character set, and
// CONVERT reads the bytes as utf8mb4.
std::string Utf8Literal(const std::string& text) { return "CONVERT(" + Hex(text) + " USING utf8mb4)"; }

std::string Identifier(const std::string& name) {
  std::string quoted = "`";
  for (char c : name) {
    // Inside backquotes a backquote is written twice: back`quote becomes `back``quote`. A
    // backslash has no special meaning there and stays single.
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}

const std::vector<std::string>& HostileTexts() {
  // Many texts put CR LF before something that looks like a statement or marker, so that it would
  // stand at the start of a line if written raw. The text with a NUL states its length, 3 + 1 + 4
  // = 8, because a string made from the bare literal would end at the NUL.
  static const std::vector<std::string> texts = {
      "a\r\nDROP TABLE IF EXISTS victim",
      "\r",
      "\n",
      "\r\n",
      "x\r\n\r\ny",
      std::string("nul\0byte", 8),
      "ctrl-z \x1a end",
      "it's",
      "''",
      "\"double\"",
      "back\\slash",
      "\\'",
      "\\",
      "'\\\r\n",
      "\r\nINSERT INTO victim VALUES (1)",
      "\r\nUNLOCK TABLES",
      "\r\n** END hostile\r\n** BEGIN other",
      "\r\nCREATE DATABASE IF NOT EXISTS elsewhere",
      "\r\nLOCK TABLES victim WRITE;",
      "\r\n-- comment\r\n",
      "),(999,'x'",
      "  blanks around  ",
      "ünïcödé ✓ 😀",
      "EXECUTE IMMEDIATE X'44524F50'",
  };
  return texts;
}

HostileTable EveryTypeTable() {
  HostileTable t{"hostile", {}};
  // Generated columns stand in the middle and at the end, so an INSERT without a column list has
  // to give DEFAULT in their places. g_persistent has room for its p and the 300 characters of
  // c_varchar.
  t.statements.push_back(
      "CREATE TABLE hostile (id INT NOT NULL PRIMARY KEY, c_tiny TINYINT, c_small SMALLINT UNSIGNED, "
      "c_medium MEDIUMINT, c_int INT, g_virtual BIGINT AS (c_int + 1) VIRTUAL, c_big BIGINT UNSIGNED, c_signed BIGINT, "
      "c_dec DECIMAL(65,30), "
      "c_float FLOAT, c_double DOUBLE, c_bit BIT(64), c_bool BOOL, c_date DATE, c_datetime DATETIME(6), "
      "c_stamp TIMESTAMP(6) NULL DEFAULT NULL, c_time TIME(6), c_year YEAR, c_char CHAR(60), "
      "c_varchar VARCHAR(300), c_tinytext TINYTEXT, c_text TEXT, c_longtext LONGTEXT, c_json_text JSON, "
      "c_binary BINARY(4), c_varbinary VARBINARY(300), c_blob BLOB, c_longblob LONGBLOB, "
      "c_latin1 VARCHAR(300) CHARACTER SET latin1, "
      "c_enum ENUM('a','b c','d''e','f\\\\g'), c_set SET('x','y','z''q'), c_inet6 INET6, c_uuid UUID, "
      "c_point POINT NULL, g_persistent VARCHAR(400) AS (CONCAT('p', c_varchar)) PERSISTENT, "
      "g_stored INT GENERATED ALWAYS AS (c_small * 2) STORED) DEFAULT CHARSET=utf8mb4");
  // The ids run on through all the inserts: the 24 texts take 1 to 24, the row of all bytes 25,
  // the NULL row 26 and the two rows of extremes 27 and 28.
  int id = 1;
  // One row per hostile text, in every text and byte column.
  for (const std::string& text : HostileTexts()) {
    std::string row = "INSERT INTO hostile (id";
    for (const TextColumn& c : kTextColumns) row += std::string(", ") + c.name;
    row += ") VALUES (" + std::to_string(id++);
    for (const TextColumn& c : kTextColumns) {
      std::string value = c.bytes ? Hex(text) : Utf8Literal(text);
      // A JSON column takes valid JSON only, so the text goes in as a member of an object, and
      // JSON_OBJECT does the escaping.
      if (std::string(c.name) == "c_json_text") value = "JSON_OBJECT('k', " + Utf8Literal(text) + ")";
      row += ", " + value;
    }
    t.statements.push_back(row + ")");
  }
  // Every byte value, in the byte columns and in latin1, where each is a letter.
  t.statements.push_back("INSERT INTO hostile (id, c_varbinary, c_blob, c_longblob, c_latin1) VALUES (" +
                         std::to_string(id++) + ", " + Hex(AllBytes()) + ", " + Hex(AllBytes()) + ", " +
                         Hex(AllBytes()) + ", CONVERT(" + Hex(AllBytes()) + " USING latin1))");
  // NULL in every column.
  t.statements.push_back("INSERT INTO hostile (id) VALUES (" + std::to_string(id++) + ")");
  // Extremes of the numbers, dates and the other types.
  t.statements.push_back(
      "INSERT INTO hostile VALUES (" + std::to_string(id++) +
      ", -128, 65535, -8388608, -2147483648, DEFAULT, 18446744073709551615, -9223372036854775808, "
      "-99999999999999999999999999999999999.999999999999999999999999999999, -3.40282e38, 1.7976931348623157e308, "
      "b'1111111111111111111111111111111111111111111111111111111111111111', TRUE, '9999-12-31', "
      "'9999-12-31 23:59:59.999999', '2038-01-19 03:14:07.999999', '-838:59:59.000000', 2155, 'z', 'z', 'z', 'z', "
      "'z', '[1, \"two\", {\"3\": null}]', X'00FF0A0D', X'', X'', X'', 'z', 'f\\\\g', 'x,z''q', "
      "'ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff', 'ffffffff-ffff-ffff-ffff-ffffffffffff', POINT(1.5, -2.25), DEFAULT, "
      "DEFAULT)");
  // The low end: zeros, empty strings, an empty set, and 1 in the last of the 30 decimal places.
  // The byte columns hold 00, which has to stay distinct from an empty value; the row before has
  // the empty ones.
  t.statements.push_back(
      "INSERT INTO hostile VALUES (" + std::to_string(id++) +
      ", 0, 0, 0, 0, DEFAULT, 0, 0, 0.000000000000000000000000000001, 1e-30, -4.9e-324, b'0', FALSE, '1000-01-01', "
      "'1000-01-01 00:00:00', '1970-01-01 00:00:01', '00:00:00', 1901, '', '', '', '', '', '{}', X'00000000', "
      "X'00', X'00', X'00', '', 'd''e', '', '::', '00000000-0000-0000-0000-000000000000', POINT(0, 0), DEFAULT, "
      "DEFAULT)");
  return t;
}

std::vector<HostileTable> HostileNameTables() {
  const std::vector<std::string> names = {
      "a b", "it's", "back`quote", "ñandú", "line\r\nbreak", "lf\nonly", "cr\ronly", "** END x", "semi;", "back\\slash",
  };
  std::vector<HostileTable> tables;
  for (const std::string& name : names) {
    HostileTable t{name, {}};
    const std::string column = "col " + name;
    // The name returns in the column's name and in the comment of v, so its quotes and line ends
    // reach each of these parts of the definition.
    t.statements.push_back("CREATE TABLE " + Identifier(name) + " (" + Identifier(column) +
                           " INT PRIMARY KEY, `v` VARCHAR(60) COMMENT " + Text(name) + ") DEFAULT CHARSET=utf8mb4");
    // Row 2 puts CR LF before the name: for "** END x" the value then contains a line that reads
    // like an end marker. Row 3 keeps NULL apart from text.
    t.statements.push_back("INSERT INTO " + Identifier(name) + " VALUES (1, " + Utf8Literal(name) + "), (2, " +
                           Utf8Literal("\r\n" + name) + "), (3, NULL)");
    tables.push_back(t);
  }
  return tables;
}

}  // namespace quellar::test
