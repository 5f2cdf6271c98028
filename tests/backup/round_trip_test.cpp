// Tables of every common column type, with hostile values and NULLs, backed
// up, dropped or emptied, restored and compared with the original by
// checksum and cell by cell.
#include <gtest/gtest.h>

#include "tests/backup/backup_fixture.h"

namespace quellar::test {
namespace {

// Every byte value once, as a hex literal.
std::string AllBytes() {
  static const char* hex = "0123456789ABCDEF";
  // Each byte gives two digits, the high half first: 0x5C becomes "5C". The literal holds no quote
  // or backslash of the data, so it needs no escaping.
  std::string literal = "X'";
  for (int b = 0; b < 256; ++b) literal += std::string{hex[b >> 4], hex[b & 15]};
  return literal + "'";
}

// The rows below are given without a column list, so a column added here needs a value at the same
// place in each of them. c_stamp says NULL because a TIMESTAMP may otherwise turn a NULL into the
// current time.
const std::string kHostileTable =
    "CREATE TABLE hostile (id INT NOT NULL PRIMARY KEY, c_int INT, c_big BIGINT UNSIGNED, c_dec DECIMAL(30,10), "
    "c_double DOUBLE, c_float FLOAT, c_date DATE, c_datetime DATETIME(6), c_stamp TIMESTAMP(3) NULL, c_time TIME, "
    "c_char CHAR(10), c_varchar VARCHAR(40), c_text TEXT, c_blob BLOB, c_varbinary VARBINARY(16), c_tiny TINYINT, "
    "c_bit BIT(12), c_bool BIT(1), c_enum ENUM('a','b c','d''e'), c_set SET('x','y','z'), c_year YEAR, "
    "`order` INT, `key` VARCHAR(5), `desc` INT) DEFAULT CHARSET=utf8mb4";

// Row 1 holds upper and lower limits and the awkward bytes, row 2 zeros and empty texts, row 3
// NULLs beside its key, and row 4 values that a careless conversion would change. 9007199254740993
// is 2^53 + 1, which a double cannot hold, and the text 'NULL' must not come back as a NULL. The
// backslash escapes need a session without NO_BACKSLASH_ESCAPES.
const std::string kHostileRows =
    "INSERT INTO hostile VALUES "
    "(1, -2147483648, 18446744073709551615, 12345678901234567890.0123456789, 1.7976931348623157e308, 3.25, "
    "'2024-02-29', '2024-02-29 23:59:59.999999', '2024-02-29 12:00:00.125', '-838:59:59', 'ab', "
    "'  lead and trail  ', 'line\\nend\\r\\nquote '' \" back\\\\slash nul\\0byte ctrl-z\\Z', " +
    AllBytes() +
    ", X'00FF0A0D5C27', -128, b'101010101010', b'1', 'd''e', 'x,z', 2155, 1, 'k', 2),"
    "(2, 0, 0, -0.0000000001, -0.1, 0, '1000-01-01', '1000-01-01 00:00:00', '1970-01-02 00:00:01', '00:00:00', '', "
    "'', '', '', '', 127, b'0', b'0', 'b c', '', 1901, NULL, NULL, NULL),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL),"
    "(4, 7, 9007199254740993, 99999999999999999999.9999999999, 0.30000000000000004, 1e-30, '9999-12-31', "
    "'9999-12-31 23:59:59.5', '2038-01-19 03:14:07.999', '838:59:59', ' x ', ' ', 'ünïcödé ✓ 😀', X'', X'00', "
    "5, b'111111111111', b'1', 'a', 'x,y,z', 0, -1, 'NULL', 0)";

// With `structure` the tables are dropped and the dump must create them again; without it they are
// only emptied, and the dump must fill the ones still there.
struct Way {
  const char* name;
  bool structure;
};

// GoogleTest finds this by the type's namespace and prints the name instead of the struct's raw
// bytes.
void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class RoundTripTest : public BackupFixture, public ::testing::WithParamInterface<Way> {
 protected:
  // Backs up the tables, takes them away (dropped with the structure flag,
  // emptied without), restores, and compares them with what they were.
  void RoundTrip(const std::vector<std::string>& tables) {
    std::vector<std::string> sums;
    std::vector<std::vector<std::string>> rows;
    std::vector<Value> names;
    for (const std::string& t : tables) {
      sums.push_back(Checksum(t));
      rows.push_back(Rows(t));
      names.emplace_back(t);
      // An emptied table would equal an empty original even if the restore did nothing, so each
      // table must have rows.
      ASSERT_FALSE(rows.back().empty());
    }
    // Backup answers false when it succeeds, Restore true. The names go in unquoted, and only the
    // statements sent directly below need Quoted.
    ASSERT_FALSE(srv_->Backup(Value::NewArray(names), Value(DumpPath()), Value(GetParam().structure)));
    for (const std::string& t : tables) Exec((GetParam().structure ? "DROP TABLE " : "TRUNCATE TABLE ") + Quoted(t));
    ASSERT_TRUE(srv_->Restore(Value(DumpPath())));
    EXPECT_EQ(srv_->cDBName, Database());
    for (size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE(tables[i]);
      EXPECT_EQ(Checksum(tables[i]), sums[i]);
      EXPECT_EQ(Rows(tables[i]), rows[i]);
    }
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
  }
};

TEST_P(RoundTripTest, EveryColumnType) {
  Exec(kHostileTable);
  Exec(kHostileRows);
  RoundTrip({"hostile"});
}

TEST_P(RoundTripTest, ModesOfTheLibraryDoNotChangeTheValues) {
  // Logicals off make TINYINT and BIT numbers; padding off keeps texts short;
  // neither may change what is written.
  Exec(kHostileTable);
  Exec(kHostileRows);
  // Both calls hand back the setting they replace, which is put back at the end. A failed
  // assertion inside RoundTrip returns only from RoundTrip, so the settings are put back then too.
  bool logical = Q_LOGICALVALUE(Value(false));
  bool pad = Q_SETPADRIGHT(Value(false));
  RoundTrip({"hostile"});
  Q_LOGICALVALUE(Value(logical));
  Q_SETPADRIGHT(Value(pad));
}

TEST_P(RoundTripTest, EnginesAndReservedNames) {
  for (const char* engine : {"InnoDB", "MyISAM", "Aria", "MEMORY"}) {
    // Lowered so that the names match the list given to RoundTrip, as in e_innodb for InnoDB.
    std::string t = Lower(std::string("e_") + engine);
    Exec("CREATE TABLE " + t + " (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=" + engine);
    Exec("INSERT INTO " + t + " SELECT seq, CONCAT('row ', seq) FROM seq_1_to_1234");
  }
  Exec("CREATE TABLE `order` (`key` INT PRIMARY KEY, `desc` TEXT, `select` DATE)");
  Exec("INSERT INTO `order` VALUES (1, 'a', '2001-01-01'), (2, NULL, NULL)");
  // A doubled backquote stands for one inside a quoted name, so the table is odd`name and its
  // column col`q.
  Exec("CREATE TABLE `odd``name` (`col``q` INT PRIMARY KEY)");
  Exec("INSERT INTO `odd``name` VALUES (5)");
  RoundTrip({"e_innodb", "e_myisam", "e_aria", "e_memory", "order", "odd`name"});
}

TEST_P(RoundTripTest, KeysOfEveryKindComeBackWhole) {
  // Primary keys of several columns and kinds, read in the key's order;
  // keys whose order dumps have not followed (a hash index, an ENUM, a
  // prefix) are read in the server's own. Each table comes back with every
  // row once.
  const char* tables[] = {
      "CREATE TABLE k_text (a VARCHAR(10) COLLATE utf8mb4_general_ci, b INT, c DATE, v INT, PRIMARY KEY (a, b, c))",
      "CREATE TABLE k_bytes (a VARBINARY(4), v INT, PRIMARY KEY (a))",
      "CREATE TABLE k_numbers (a BIGINT UNSIGNED, b DECIMAL(30,10), c INT, v INT, PRIMARY KEY (a, b, c))",
      "CREATE TABLE k_time (a DATETIME(6), b TIME, c TIMESTAMP(3), v INT, PRIMARY KEY (a, b, c))",
      "CREATE TABLE k_hash (a INT, v INT, PRIMARY KEY (a)) ENGINE=MEMORY",
      "CREATE TABLE k_enum (a ENUM('z','a','m'), v INT, PRIMARY KEY (a))",
      "CREATE TABLE k_prefix (a TEXT, v INT, PRIMARY KEY (a(3)))",
      "CREATE TABLE k_myisam (a INT, b CHAR(3), v INT, PRIMARY KEY (b, a)) ENGINE=MyISAM",
  };
  for (const char* t : tables) Exec(t);
  // The key parts repeat every 4, 5 and 3 rows. These share no factor, so the 60 rows use each of
  // the 4 * 5 * 3 combinations once; a 61st would be a duplicate key.
  Exec(
      "INSERT INTO k_text SELECT ELT(seq % 4 + 1, 'a', 'B', 'it''s', 'ñ\\\\'), seq % 5, "
      "DATE_ADD('2024-01-01', INTERVAL seq % 3 DAY), seq FROM seq_1_to_60");
  // Padding to six digits gives three whole bytes: row 1 is 997, or 0003E5, so its key begins with
  // a NUL byte.
  Exec("INSERT INTO k_bytes SELECT UNHEX(LPAD(HEX(seq * 997), 6, '0')), seq FROM seq_1_to_50");
  // The first two parts take only 3 * 4 = 12 combinations; -seq keeps the keys unique.
  Exec("INSERT INTO k_numbers SELECT 18446744073709551615 - seq % 3, seq % 4 - 1.5, -seq, seq FROM seq_1_to_60");
  Exec(
      "INSERT INTO k_time SELECT DATE_ADD('2024-03-31 01:00:00.5', INTERVAL seq % 3 HOUR), SEC_TO_TIME(seq % 2), "
      "FROM_UNIXTIME(1711846800 + seq), seq FROM seq_1_to_40");
  Exec("INSERT INTO k_hash SELECT seq, seq FROM seq_1_to_30");
  // An ENUM sorts by its place in the declaration, here z, a, m, while its texts sort a, m, z.
  Exec("INSERT INTO k_enum VALUES ('z', 1), ('a', 2), ('m', 3)");
  // The key covers three characters, and these differ in each row: "1xx" for 1, "10x" for 10.
  Exec("INSERT INTO k_prefix SELECT CONCAT(seq, 'xx', seq), seq FROM seq_1_to_30");
  Exec("INSERT INTO k_myisam SELECT seq, ELT(seq % 3 + 1, 'x', 'y', 'z'), seq FROM seq_1_to_40");
  std::vector<std::string> names = {"k_text", "k_bytes", "k_numbers", "k_time",
                                    "k_hash", "k_enum",  "k_prefix",  "k_myisam"};
  std::vector<std::vector<std::string>> before;
  std::vector<Value> list;
  for (const std::string& t : names) {
    before.push_back(Rows(t));
    list.emplace_back(t);
  }
  ASSERT_FALSE(srv_->Backup(Value::NewArray(list), Value(DumpPath()), Value(GetParam().structure), kNil, Value(7)));
  for (const std::string& t : names) Exec((GetParam().structure ? "DROP TABLE " : "TRUNCATE TABLE ") + t);
  ASSERT_TRUE(srv_->Restore(Value(DumpPath())));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Rows(names[i]), before[i]) << names[i];
  // A list of one exact text checks two things: the table was read by a single statement, and that
  // statement has no ORDER BY. The two tables after it are held to the same.
  EXPECT_EQ(SentBeginning("SELECT * FROM `k_hash`"), std::vector<std::string>{"SELECT * FROM `k_hash`"});
  EXPECT_EQ(SentBeginning("SELECT * FROM `k_enum`"), std::vector<std::string>{"SELECT * FROM `k_enum`"});
  EXPECT_EQ(SentBeginning("SELECT * FROM `k_prefix`"), std::vector<std::string>{"SELECT * FROM `k_prefix`"});
  EXPECT_EQ(SentBeginning("SELECT * FROM `k_text`"),
            std::vector<std::string>{"SELECT * FROM `k_text` ORDER BY `a`,`b`,`c`"});
  // The order follows PRIMARY KEY (b, a), not the order in which the columns are declared.
  EXPECT_EQ(SentBeginning("SELECT * FROM `k_myisam`"),
            std::vector<std::string>{"SELECT * FROM `k_myisam` ORDER BY `b`,`a`"});
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

TEST_P(RoundTripTest, InvisibleColumnsKeepTheirValues) {
  // "SELECT *" leaves an INVISIBLE column out; its values must come back all the same.
  Exec("CREATE TABLE inv_key (id INT PRIMARY KEY, h INT INVISIBLE, v VARCHAR(5), g INT AS (h + 1) VIRTUAL)");
  // The columns are named because an INSERT without a list skips the invisible h. Row 2 gets h =
  // 20, from which the server works out g = 21.
  Exec("INSERT INTO inv_key (id, h, v) SELECT seq, seq * 10, 'x' FROM seq_1_to_20");
  Exec("CREATE TABLE inv_heap (h VARCHAR(5) INVISIBLE DEFAULT 'none', v INT)");
  // If the dump lost h, the default 'none' would stand in for 'a', NULL and the empty text, so
  // each row would show the loss.
  Exec("INSERT INTO inv_heap (h, v) VALUES ('a', 1), (NULL, 2), ('', 3)");
  RoundTrip({"inv_key", "inv_heap"});
}

// The name ends each test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, RoundTripTest, ::testing::Values(Way{"withStructure", true}, Way{"dataOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellar::test
