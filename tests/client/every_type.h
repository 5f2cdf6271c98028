// A table with a column of every type the server reports, with the type code,
// the letters under the logical setting on and off, and the flag bits each
// column must carry.
#pragma once

#include <iterator>
#include <string>

namespace quellar::test {

struct TypedColumn {
  const char* definition;
  int code;
  const char* logicalOn;
  const char* logicalOff;
  int flagBits = 0;
};

inline constexpr TypedColumn kEveryType[] = {
    {"c_tiny TINYINT(1)", 1, "L", "N"},
    {"c_bit BIT(1)", 16, "L", "N"},
    {"c_small SMALLINT", 2, "N", "N"},
    {"c_int INT", 3, "N", "N"},
    {"c_float FLOAT", 4, "N", "N"},
    {"c_double DOUBLE", 5, "N", "N"},
    {"c_stamp TIMESTAMP NULL", 7, "T", "T"},
    {"c_big BIGINT UNSIGNED", 8, "N", "N", 32},
    {"c_medium MEDIUMINT", 9, "N", "N"},
    {"c_date DATE", 10, "D", "D"},
    {"c_time TIME", 11, "C", "C"},
    {"c_datetime DATETIME", 12, "C", "C"},
    {"c_year YEAR", 13, "N", "N"},
    {"c_decimal DECIMAL(10,2)", 246, "N", "N"},
    {"c_enum ENUM('a','b')", 254, "C", "C", 256},
    {"c_set SET('a','b')", 254, "C", "C", 2048},
    {"c_tinyblob TINYBLOB", 252, "M", "M", 16},
    {"c_text TEXT", 252, "M", "M", 16},
    {"c_mediumtext MEDIUMTEXT", 252, "M", "M", 16},
    {"c_longblob LONGBLOB", 252, "M", "M", 16 | 128},
    {"c_varchar VARCHAR(30)", 253, "C", "C"},
    {"c_char CHAR(5)", 254, "C", "C"},
    {"c_varbinary VARBINARY(8)", 253, "C", "C", 128},
    {"c_binary BINARY(4)", 254, "C", "C", 128},
    {"c_point POINT", 255, "U", "U"},
};

/// CREATE TABLE for the columns above, in utf8mb4 whatever the server's default.
inline std::string CreateEveryTypeTable(const std::string& name) {
  std::string create = "CREATE TABLE " + name + " (";
  for (const TypedColumn& c : kEveryType) create += std::string(c.definition) + ", ";
  create.resize(create.size() - 2);
  return create + ") DEFAULT CHARSET=utf8mb4";
}

/// Two rows with values in every column but the point, and NULLs.
inline const char* const kEveryTypeRows =
    " VALUES (1, b'1', -2, 3, 1.5, 2.25, '2010-08-01 12:39:19', 18446744073709551615, 9, '2010-08-01',"
    " '12:39:19', '2010-08-01 12:39:19', 2010, 12.5, 'b', 'a,b', X'00FF', 'text', 'medium', X'610062',"
    " 'Anne', 'abc', X'0102', 'bin', NULL),"
    " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
    " NULL, NULL, NULL, 'Bob', NULL, NULL, NULL, NULL)";

}  // namespace quellar::test
