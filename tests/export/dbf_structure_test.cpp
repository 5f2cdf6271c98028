// The DBF export's type mapping from field descriptor records to table
// fields, with the FLOAT and DOUBLE widths and TIMESTAMP's text field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/export/detail/dbf_structure.h"

namespace quellar::exporting::detail {
namespace {

constexpr int kFloat = 4;
constexpr int kDouble = 5;
constexpr int kNewDecimal = 246;

// A descriptor record with the elements the mapping reads: 1 name, 4 type
// code, 5 length, 8 decimals, 9 type letter.
Value Descriptor(const char* name, const char* letter, long long length, long long decimals, int typeCode = 0) {
  return Value::NewArray({Value(name), Value("t"), Value(""), Value(typeCode), Value(length), Value(0), Value(0),
                          Value(decimals), Value(letter)});
}

Value Entry(const char* name, const char* letter, long long length, long long decimals) {
  return Value::NewArray({Value(name), Value(letter), Value(length), Value(decimals)});
}

TEST(DbfStructure, DescriptorsBecomeFields) {
  struct Case {
    const char* what;
    Value descriptor;
    Value entry;
  };
  const Case cases[] = {
      {"VARCHAR(20) utf8mb4", Descriptor("name", "C", 80, 0), Entry("name", "C", 80, 0)},
      {"DECIMAL(10,2)", Descriptor("amount", "N", 12, 2, kNewDecimal), Entry("amount", "N", 12, 2)},
      {"DECIMAL(10,8)", Descriptor("rate", "N", 12, 8, kNewDecimal), Entry("rate", "N", 12, 8)},
      // DECIMAL(M,M) keeps its M decimals; UNSIGNED, reported as M + 1, gets
      // the room for the 0 before the point.
      {"DECIMAL(5,5)", Descriptor("a", "N", 7, 5, kNewDecimal), Entry("a", "N", 7, 5)},
      {"DECIMAL(5,5) UNSIGNED", Descriptor("a", "N", 6, 5, kNewDecimal), Entry("a", "N", 7, 5)},
      {"DECIMAL(1,1) UNSIGNED", Descriptor("a", "N", 2, 1, kNewDecimal), Entry("a", "N", 3, 1)},
      {"DECIMAL(38,38) UNSIGNED", Descriptor("a", "N", 39, 38, kNewDecimal), Entry("a", "N", 40, 38)},
      {"DECIMAL(5,0) UNSIGNED", Descriptor("a", "N", 5, 0, kNewDecimal), Entry("a", "N", 5, 0)},
      {"DECIMAL(5,4) UNSIGNED", Descriptor("a", "N", 6, 4, kNewDecimal), Entry("a", "N", 6, 4)},
      {"INT", Descriptor("id", "N", 11, 0), Entry("id", "N", 11, 0)},
      {"DATE", Descriptor("born", "D", 10, 0), Entry("born", "D", 10, 0)},
      {"TINYINT(1)", Descriptor("ok", "L", 1, 0), Entry("ok", "L", 1, 0)},
      {"TINYINT", Descriptor("level", "N", 4, 0), Entry("level", "N", 4, 0)},
      {"TEXT", Descriptor("notes", "M", 262140, 0), Entry("notes", "M", 262140, 0)},
      {"DATETIME", Descriptor("seen", "C", 19, 0), Entry("seen", "C", 19, 0)},
      {"NULL", Descriptor("nothing", "U", 0, 0), Entry("nothing", "U", 0, 0)},
      // FLOAT and DOUBLE without a declared size: widths for their values.
      {"DOUBLE", Descriptor("ratio", "N", 22, 31, kDouble), Entry("ratio", "N", 24, 6)},
      {"FLOAT", Descriptor("weight", "N", 12, 31, kFloat), Entry("weight", "N", 20, 6)},
      // With a declared size: room for the sign and the point beside M.
      {"DOUBLE(6,2)", Descriptor("a", "N", 6, 2, kDouble), Entry("a", "N", 8, 2)},
      {"FLOAT(6,2)", Descriptor("a", "N", 6, 2, kFloat), Entry("a", "N", 8, 2)},
      {"FLOAT(7,4)", Descriptor("a", "N", 7, 4, kFloat), Entry("a", "N", 9, 4)},
      {"FLOAT(10,0)", Descriptor("a", "N", 10, 0, kFloat), Entry("a", "N", 11, 0)},
      {"DOUBLE(20,5)", Descriptor("a", "N", 20, 5, kDouble), Entry("a", "N", 22, 5)},
      {"DOUBLE(4,4)", Descriptor("a", "N", 4, 4, kDouble), Entry("a", "N", 6, 4)},
      {"DOUBLE(254,30)", Descriptor("a", "N", 254, 30, kDouble), Entry("a", "N", 255, 30)},
      {"DOUBLE(255,30)", Descriptor("a", "N", 255, 30, kDouble), Entry("a", "N", 255, 30)},
      // Other decimals not below length - 1: min(length - 2, 6), never below 0.
      {"N(22,31)", Descriptor("a", "N", 22, 31), Entry("a", "N", 22, 6)},
      {"N(8,7)", Descriptor("a", "N", 8, 7), Entry("a", "N", 8, 6)},
      {"N(7,6)", Descriptor("a", "N", 7, 6), Entry("a", "N", 7, 5)},
      {"N(3,31)", Descriptor("a", "N", 3, 31), Entry("a", "N", 3, 1)},
      {"N(2,1)", Descriptor("a", "N", 2, 1), Entry("a", "N", 2, 0)},
      {"TINYINT(1) as a number", Descriptor("a", "N", 1, 0), Entry("a", "N", 1, 0)},
      {"N(9,7) keeps room for a digit", Descriptor("a", "N", 9, 7), Entry("a", "N", 9, 7)},
      // TIMESTAMP values are text: a C field of the descriptor's length.
      {"TIMESTAMP", Descriptor("stamp", "T", 19, 0), Entry("stamp", "C", 19, 0)},
      {"TIMESTAMP(6)", Descriptor("stamp", "T", 26, 6), Entry("stamp", "C", 26, 6)},
      {"TIMESTAMP of length 8", Descriptor("stamp", "T", 8, 0), Entry("stamp", "C", 8, 0)},
  };
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value entry = DbfEntry(c.descriptor);
    ASSERT_EQ(entry.size(), 4u);
    for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(entry.at(i), c.entry.at(i)) << "element " << i;
  }
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

TEST(DbfStructure, ADescriptorThatIsNoArrayGivesNilsAfterBoundErrors) {
  RecordingErrorHandler errors;
  const Value entry = DbfEntry(Value());
  ASSERT_EQ(entry.size(), 4u);
  for (size_t i = 1; i <= 4; ++i) EXPECT_TRUE(entry.at(i).isNil());
  ASSERT_EQ(errors.records().size(), 4u);
  for (const ErrorRecord& r : errors.records()) EXPECT_EQ(r.subCode, kBaseBound);
}

TEST(DbfStructure, ValuesAreFoundThroughTheSlotAfterTheBufferChanges) {
  RecordingErrorHandler errors;
  const Value row = Value::NewHash(true);
  row.put(Value("_b"), Value("bee"));
  DbfColumn column;
  column.value = RowEntry("_b");
  EXPECT_EQ(ColumnValue(row, column), Value("bee"));
  // A key sorted in front moves the entry; it is still found.
  row.put(Value("_a"), Value("ay"));
  EXPECT_EQ(ColumnValue(row, column), Value("bee"));
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
  DbfColumn absent;
  absent.value = RowEntry("_c");
  EXPECT_TRUE(ColumnValue(row, absent).isNil());
  ASSERT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(errors.records()[0].subCode, kBaseBound);
}

}  // namespace
}  // namespace quellar::exporting::detail
