// Tables imported into new and existing MySQL tables: the types made from the
// fields, every value read back by HEX, through LOAD DATA LOCAL INFILE and
// through multi-row INSERTs alike.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "tests/import/import_fixture.h"

namespace quellar::test {
namespace {

// 2459581 is 2022-01-01 in the Julian day count.
FixtureTable EveryType(FixtureMemo& memo) {
  FixtureTable t;
  t.version = 0x30;
  t.languageDriver = 0x03;  // Windows ANSI (1252)
  t.fields = {{"NAME", 'C', 8}, {"QTY", 'N', 4},  {"BIG", 'N', 12},  {"AMOUNT", 'N', 9, 2}, {"RATIO", 'F', 12, 4},
              {"BORN", 'D', 8}, {"OK", 'L', 1},   {"COUNT", 'I', 4}, {"PRICE", 'B', 8, 2},  {"COST", 'Y', 8},
              {"AT", 'T', 8},   {"NOTE", 'M', 4}, {"PIC", 'G', 4}};
  t.add({Pad("M\xFCller", 8), Pad("-999", 4, true), Pad("123456789012", 12, true), Pad("-1234.50", 9, true),
         Pad("0.1250", 12, true), "19900517", "T", LeBytes(static_cast<uint32_t>(-7), 4), table::test::DoubleBytes(0.1),
         LeBytes(123400, 8), LeBytes(2459581, 4) + LeBytes(45296000, 4), LeBytes(memo.add("tab\there\nline\\ \x80"), 4),
         LeBytes(memo.add(std::string("\0\t\n\\\xFF", 5), 2), 4)});
  t.add({Pad("", 8), Pad("", 4), Pad("", 12), Pad("", 9), Pad("", 12), Pad("", 8), "?", LeBytes(0, 4),
         table::test::DoubleBytes(-2.5e-300), LeBytes(0, 8), std::string(8, '\0'), LeBytes(0, 4), LeBytes(0, 4)});
  return t;
}

class Import : public ImportFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Import, MakesATableOfEveryTypeWithItsValues) {
  FixtureMemo memo(FixtureMemoFormat::kFoxPro, 64);
  const std::string file = WriteTable("every", EveryType(memo), &memo, "fpt");
  ImportOptions options;
  options.localInfile = GetParam();
  const ImportResult result = ImportTable(*srv_, file, options);
  EXPECT_TRUE(result.done);
  EXPECT_EQ(result.rows, 2u);
  EXPECT_EQ(result.localInfile, GetParam());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});

  EXPECT_EQ(ColumnTypes("every"),
            (std::vector<std::string>{"name varchar(8)", "qty smallint(4)", "big bigint(12)", "amount decimal(7,2)",
                                      "ratio double", "born date", "ok tinyint(1)", "count int(11)", "price double",
                                      "cost decimal(19,4)", "at datetime", "note text", "pic longblob"}));
  // The texts in UTF-8 (the connection's set), the binary memo as it was.
  EXPECT_EQ(HexRows("every"),
            (std::vector<std::string>{
                "4DC3BC6C6C6572|2D393939|313233343536373839303132|2D313233342E3530|302E313235|313939302D30352D3137|"
                "31|2D37|302E31|31322E33343030|323032322D30312D30312031323A33343A3536|"
                "74616209686572650A6C696E655C20E282AC|00090A5CFF",
                "|NULL|NULL|NULL|NULL|NULL|NULL|30|2D322E35652D333030|302E30303030|NULL|NULL|NULL"}));
  EXPECT_EQ(Tables(), std::vector<std::string>{"every"});
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// N fields whose values decide their columns: each column holds every value
// of its field, and is the one an export writes back as that field where
// one is.
TEST_F(ImportFixture, NumberFieldsGetColumnsThatHoldTheirValues) {
  struct Case {
    table::test::FixtureField field;
    std::array<const char*, 2> values;  // "" for blanks
    const char* type;
    std::array<const char*, 2> read;  // as the server gives them back
  };
  const Case cases[] = {
      // TINYINT(1) would read as a logical.
      {{"ONE", 'N', 1}, {"9", "0"}, "smallint(1)", {"9", "0"}},
      {{"TWO", 'N', 2}, {"-9", "99"}, "tinyint(2)", {"-9", "99"}},
      {{"NINETEEN", 'N', 19},
       {"-999999999999999999", "9223372036854775807"},
       "bigint(19)",
       {"-999999999999999999", "9223372036854775807"}},
      {{"NOSIGN", 'N', 20}, {"18446744073709551615", "0"}, "bigint(20) unsigned", {"18446744073709551615", "0"}},
      // Beyond BIGINT: room for the sign beside every value, or none.
      {{"WIDE", 'N', 21}, {"-99999999999999999999", "1"}, "decimal(20,0)", {"-99999999999999999999", "1"}},
      {{"FULL", 'N', 20}, {"99999999999999999999", "-1"}, "decimal(20,0)", {"99999999999999999999", "-1"}},
      {{"AMOUNT", 'N', 6, 2}, {"-99.99", "0.50"}, "decimal(4,2)", {"-99.99", "0.50"}},
      {{"POSITIVE", 'N', 6, 2}, {"999.99", "0.00"}, "decimal(5,2) unsigned", {"999.99", "0.00"}},
      {{"MIXED", 'N', 6, 2}, {"999.99", "-1.00"}, "decimal(5,2)", {"999.99", "-1.00"}},
      {{"ZEROS", 'N', 6, 2}, {"000.50", "-00.25"}, "decimal(4,2)", {"0.50", "-0.25"}},
      {{"EXPONENT", 'N', 8, 2}, {"1.5E+03", "2.00"}, "decimal(8,2)", {"1500.00", "2.00"}},
      {{"NOROOM", 'N', 4, 3}, {"", ""}, "decimal(4,3)", {"NULL", "NULL"}},
  };
  FixtureTable t;
  for (const Case& c : cases) t.fields.push_back(c.field);
  for (size_t r = 0; r < 2; ++r) {
    std::vector<std::string> record;
    for (const Case& c : cases) record.push_back(Pad(c.values[r], c.field.length, true));
    t.add(record);
  }
  ASSERT_TRUE(ImportTable(*srv_, WriteTable("numbers", t)).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  std::vector<std::string> types;
  std::string list;
  std::array<std::string, 2> read;
  for (const Case& c : cases) {
    const std::string name = Lower(c.field.name);
    types.push_back(name + " " + c.type);
    list += (list.empty() ? "" : ", ") + ("IFNULL(" + name + ", 'NULL')");
    for (size_t r = 0; r < 2; ++r) read[r] += (read[r].empty() ? "" : "|") + std::string(c.read[r]);
  }
  EXPECT_EQ(ColumnTypes("numbers"), types);
  EXPECT_EQ(FirstCells("SELECT CONCAT_WS('|', " + list + ") FROM numbers"),
            (std::vector<std::string>{read[0], read[1]}));
}

INSTANTIATE_TEST_SUITE_P(BothWays, Import, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LocalInfile" : "Inserts"; });

}  // namespace
}  // namespace quellar::test
