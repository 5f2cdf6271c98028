// Find, Locate and Seek on a large result against answers worked out by
// scanning the same rows read back through the client layer: random texts,
// random case, random ranges, NULL and empty cells.
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// Must stay a multiple of 1000, because SetUp sends its rows in batches of 1000 and nothing sends
// a remainder: with 20500 the last 500 rows would never be inserted, while SoughtPrefix and
// RandomRange would still draw row numbers up to kRows.
constexpr long kRows = 20000;
constexpr size_t kCode = 1, kName = 2, kFixed = 3;  // columns of the table, from 0 (the id)

// Each test runs one statement twice: Read gives the rows that FirstMatch scans, Query gives the
// object under test. Row r of the object is rows[r - 1], which holds only while both runs return
// the same order, so every ORDER BY here must leave no ties.
class SearchBruteForceTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec(
        "CREATE TABLE big (id INT NOT NULL PRIMARY KEY, code CHAR(3) NOT NULL, name VARCHAR(8) NULL,"
        " fixed CHAR(6) NOT NULL)");
    std::string insert;
    for (long id = 1; id <= kRows; ++id) {
      insert += insert.empty() ? "INSERT INTO big VALUES " : ", ";
      // A code is three letters out of a and b, so ignoring case there are only 8 different codes,
      // each shared by about 2500 rows. One name in twenty is NULL, and length 0 gives empty
      // names. This makes long runs of equal cells.
      insert += "(" + std::to_string(id) + ", '" + Random("abAB", 3) + "', " +
                (Chance(20) ? "NULL" : "'" + Random("abcABC01", Uniform(0, 6)) + "'") + ", '" + Fixed(id) + "')";
      if (id % 1000 == 0) {
        Exec(insert);
        insert.clear();
      }
    }
  }

  // Both ends are included, and lo must not be greater than hi.
  long Uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }
  bool Chance(long oneIn) { return Uniform(1, oneIn) == 1; }

  std::string Random(const std::string& alphabet, long length) {
    std::string text;
    for (long i = 0; i < length; ++i)
      text += alphabet[static_cast<size_t>(Uniform(0, static_cast<long>(alphabet.size()) - 1))];
    return text;
  }

  // Six letters that differ for every id, in random case.
  std::string Fixed(long id) {
    std::string text;
    // Writes the id in base 26, lowest digit first. For id 27 the digits are 1, 1, 0, 0, 0, 0,
    // which gives "bbaaaa" in some mix of case. Ids up to 26^6 - 1 stay different even when case
    // is ignored.
    for (int i = 0; i < 6; ++i, id /= 26) text += static_cast<char>((Chance(2) ? 'a' : 'A') + id % 26);
    return text;
  }

  std::string RandomCase(std::string text) {
    // 32 is the distance between the two cases of an ASCII letter; digits stay as they are.
    for (char& c : text)
      if (Chance(2)) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    return text;
  }

  // A prefix of a cell of the rows (at least one character), or a text that
  // is likely in none.
  std::string SoughtPrefix(const Rows& rows, size_t column) {
    const Cell& cell = rows[static_cast<size_t>(Uniform(0, kRows - 1))][column];
    // A NULL or empty cell has no first character to take, so it also falls back to a random text.
    // No code or name contains a z, so a random text with one is sure to match nothing.
    if (Chance(5) || !cell || cell->empty()) return Random("abcABC01z", Uniform(1, 4));
    return RandomCase(cell->substr(0, static_cast<size_t>(Uniform(1, static_cast<long>(cell->size())))));
  }

  // The same range in two forms: first and last go to the search, from and to drive FirstMatch.
  // Rows count from 1 and both ends belong to the range.
  struct Range {
    Value first, last;
    long from, to;  // the rows the range covers
  };
  Range RandomRange() {
    // Half of the ranges pass empty values for both ends, which must mean the whole result.
    if (Chance(2)) return {Value(), Value(), 1, kRows};
    long from = Uniform(1, kRows);
    // Drawn from `from` upwards, so a range holds at least one row.
    long to = Uniform(from, kRows);
    return {Value(from), Value(to), from, to};
  }

  static bool BeginsWith(const Cell& cell, const std::string& text) {
    // A NULL cell is read as an empty text, so it begins with no text of one character or more.
    const std::string bytes = cell.value_or("");
    if (bytes.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(bytes[i])) != std::toupper(static_cast<unsigned char>(text[i])))
        return false;
    return true;
  }

  // The first row of the range whose cells begin with the texts; 0 when none.
  static long FirstMatch(const Rows& rows, const Range& range,
                         const std::vector<std::pair<size_t, std::string>>& sought) {
    // Range rows count from 1 and the vector from 0, hence r - 1 below.
    for (long r = range.from; r <= range.to; ++r) {
      bool all = true;
      for (const auto& [column, text] : sought) all = all && BeginsWith(rows[static_cast<size_t>(r - 1)][column], text);
      if (all) return r;
    }
    return 0;
  }

  static Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

  // The cursor stands on the row found, or where it stood.
  static void ExpectCursor(const TQuellarQry& q, long found, long before) {
    EXPECT_EQ(q.nRecNo, found > 0 ? found : before);
  }

  // The fixture is built anew for each test, so every test starts from the same seed and fills the
  // same table. A failing trial can therefore be repeated with the same build.
  std::mt19937 random_{20260101};
};

TEST_F(SearchBruteForceTest, FindAnswersTheFirstMatchingRowInRowOrder) {
  const std::string statement = "SELECT * FROM big ORDER BY id";
  const Rows rows = Read(statement);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
  auto q = Query(statement);
  for (int trial = 0; trial < 150; ++trial) {
    const std::string name = SoughtPrefix(rows, kName);
    const std::string code = SoughtPrefix(rows, kCode);
    const bool twoFields = Chance(2);
    const Range range = RandomRange();
    SCOPED_TRACE(name + " " + (twoFields ? code : "") + " from " + std::to_string(range.from) + " to " +
                 std::to_string(range.to));
    std::vector<std::pair<size_t, std::string>> sought = {{kName, name}};
    // Both lists are built again in every trial because Find writes into the lists it is given.
    Value values = List({Value(name)});
    Value fields = List({Value("name")});
    if (twoFields) {
      sought.push_back({kCode, code});
      values.push(Value(code));
      // Cells in a row count from 0 but field positions from 1, so code is field 2. Next to "name"
      // this also mixes a name and a position in one list.
      fields.push(Value(static_cast<long long>(kCode + 1)));
    }
    // The cursor carries over from trial to trial, so it has to be read again before each search.
    const long before = q->nRecNo;
    const long expected = FirstMatch(rows, range, sought);
    EXPECT_EQ(q->Find(values, fields, range.first, range.last), expected);
    ExpectCursor(*q, expected, before);
  }
}

TEST_F(SearchBruteForceTest, SoftSeekAndLocateAnswerTheFirstRowOfTheRunInASortedResult) {
  // Seek and Locate rely on the rows being in text order ignoring case. Casting the upper-case
  // name to BINARY sorts by its bytes and not by the column's collation, and id settles the order
  // of equal names.
  const std::string statement = "SELECT * FROM big ORDER BY CAST(UPPER(name) AS BINARY), id";
  const Rows rows = Read(statement);
  auto q = Query(statement);
  for (int trial = 0; trial < 400; ++trial) {
    const std::string name = SoughtPrefix(rows, kName);
    const Range range = RandomRange();
    SCOPED_TRACE(name + " from " + std::to_string(range.from) + " to " + std::to_string(range.to));
    const long expected = FirstMatch(rows, range, {{kName, name}});
    const long before = q->nRecNo;
    EXPECT_EQ(q->Seek(Value(name), Value("name"), range.first, range.last, Value(true)), expected);
    ExpectCursor(*q, expected, before);
    // Names the field by its position, 3, and passes false for the move, so the cursor stays where
    // Seek has left it.
    EXPECT_EQ(q->Locate(List({Value(name)}), List({Value(3)}), range.first, range.last, Value(false)), expected);
  }
}

TEST_F(SearchBruteForceTest, LocateOnTwoFieldsAnswersTheFirstRowOfTheRun) {
  // Names are in order only among rows with the same code. A partial code such as "A" would cover
  // both AAA and AAB, and the names start over between them, so the test seeks whole codes and
  // lets only the name be a beginning.
  const std::string statement =
      "SELECT * FROM big ORDER BY CAST(UPPER(code) AS BINARY), CAST(UPPER(name) AS BINARY), id";
  const Rows rows = Read(statement);
  auto q = Query(statement);
  for (int trial = 0; trial < 400; ++trial) {
    // A whole code (all have three characters) and a beginning of a name.
    const std::string code =
        Chance(10) ? Random("abcAB", 3) : RandomCase(*rows[static_cast<size_t>(Uniform(0, kRows - 1))][kCode]);
    const std::string name = SoughtPrefix(rows, kName);
    const Range range = RandomRange();
    SCOPED_TRACE(code + " " + name + " from " + std::to_string(range.from) + " to " + std::to_string(range.to));
    const long expected = FirstMatch(rows, range, {{kCode, code}, {kName, name}});
    EXPECT_EQ(
        q->Locate(List({Value(code), Value(name)}), List({Value("code"), Value("name")}), range.first, range.last),
        expected);
  }
}

TEST_F(SearchBruteForceTest, SeekOfAWholeCellAnswersTheEqualRow) {
  // Needs no id at the end, since no two fixed cells are equal even when case is ignored.
  const std::string statement = "SELECT * FROM big ORDER BY CAST(UPPER(fixed) AS BINARY)";
  const Rows rows = Read(statement);
  auto q = Query(statement);
  for (int trial = 0; trial < 400; ++trial) {
    // Every text here has six characters, as has every cell, so FirstMatch's test for a beginning
    // is a test for equality. One text in five is random and will hardly ever be among 20000 rows
    // out of 26^6 possible ones, which exercises the answer 0.
    const std::string fixed = Chance(5) ? Random("abcdefghijklmnopqrstuvwxyz", 6)
                                        : RandomCase(*rows[static_cast<size_t>(Uniform(0, kRows - 1))][kFixed]);
    const Range range = RandomRange();
    SCOPED_TRACE(fixed + " from " + std::to_string(range.from) + " to " + std::to_string(range.to));
    EXPECT_EQ(q->Seek(Value(fixed), Value("fixed"), range.first, range.last),
              FirstMatch(rows, range, {{kFixed, fixed}}));
  }
}

}  // namespace
}  // namespace quellar::test
