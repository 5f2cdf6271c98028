// Structures into layouts: field definitions by type letter, stored names,
// header and record lengths, the limits, argument errors, and the exact bytes
// of a new table.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/table/dbf_create.h"
#include "quellar/table/dbf_header.h"
#include "quellar/table/table_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

// Each test builds a structure as an array of {name, type, length, decimals} entries, passes it to
// LayoutFromStructure and checks which of three outcomes comes back: a layout, an error record, or
// neither. The byte tests go one step further and hand the layout to EncodeNewTable or
// EncodeHeader. Their expected bytes come from Descriptor and HeaderStart, which work without the
// encoder, so a mistake in the encoder cannot hide in the expectation. No table file is written
// here; "t.dbf" is only the name an error may carry.
TEST(FieldDefinition, FollowsTheTypeLetter) {
  struct Case {
    Entry entry;
    const char* name;
    char type;
    int length;    // bytes in the record
    int decimals;  // as the layout keeps them (N only)
  };
  // A C length is kept in 16 bits, so 65536 + 7 comes out as 7, while a negative one becomes 0.
  // Decimals survive only for N, held between 0 and 255. D and L ignore the length given here and
  // take 8 and 1. M keeps 4 and otherwise takes 10. T with length 8 becomes type '@', and with the
  // other lengths tried it takes 4. Only the first letter of the type counts, in either case, so
  // "Number" is N.
  const Case cases[] = {
      {{"name", "C", 10, 0}, "NAME", 'C', 10, 0},
      {{"notes", "C", 300, 4}, "NOTES", 'C', 300, 0},
      {{"widest", "C", 65534, 0}, "WIDEST", 'C', 65534, 0},
      {{"wraps", "C", 65536 + 7, 0}, "WRAPS", 'C', 7, 0},
      {{"negative", "C", -5, 0}, "NEGATIVE", 'C', 0, 0},
      {{"amount", "N", 12, 2}, "AMOUNT", 'N', 12, 2},
      {{"widen", "N", 255, 0}, "WIDEN", 'N', 255, 0},
      {{"double", "N", 22, 31}, "DOUBLE", 'N', 22, 31},
      {{"negdec", "N", 10, -3}, "NEGDEC", 'N', 10, 0},
      {{"manydec", "N", 10, 300}, "MANYDEC", 'N', 10, 255},
      {{"born", "D", 0, 0}, "BORN", 'D', 8, 0},
      {{"born2", "D", 10, 2}, "BORN2", 'D', 8, 0},
      {{"flag", "L", 5, 2}, "FLAG", 'L', 1, 0},
      {{"memo", "M", 0, 0}, "MEMO", 'M', 10, 0},
      {{"memo4", "M", 4, 0}, "MEMO4", 'M', 4, 0},
      {{"stamp", "T", 19, 0}, "STAMP", 'T', 4, 0},
      {{"stamp8", "T", 8, 0}, "STAMP8", '@', 8, 0},
      {{"lower", "c", 3, 0}, "LOWER", 'C', 3, 0},
      {{"word", "Number", 6, 1}, "WORD", 'N', 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::get<0>(c.entry));
    const LayoutResult result = LayoutFromStructure(Structure({c.entry}), "t.dbf");
    ASSERT_TRUE(result.layout.has_value());
    ASSERT_FALSE(result.error.has_value());
    const FieldDescriptor& field = result.layout->fields.at(0);
    EXPECT_EQ(field.name, c.name);
    EXPECT_EQ(static_cast<char>(field.type), c.type);
    EXPECT_EQ(field.length, c.length);
    EXPECT_EQ(field.decimals, c.decimals);
    // The first field starts at 1 because byte 0 of every record is the deletion mark.
    EXPECT_EQ(field.offset, 1u);
  }
}

// The order of steps decides the result: the name is limited to 63 bytes, trimmed, upper-cased and
// then cut to 10 bytes. Since trimming comes before the last cut, blanks that the cut leaves at
// the end stay, as in "AB" followed by eight blanks.
TEST(FieldDefinition, NamesAreTrimmedCappedAndCut) {
  // The name is 64 bytes long, so the limit of 63 drops the "b"; what remains is "a" and 62
  // blanks, which trims to "A". Trimming before the limit would keep the blanks.
  const std::string blanksThenB = "a" + std::string(62, ' ') + "b";  // the 63 kept bytes end in blanks
  struct Case {
    std::string given;
    std::string stored;
  };
  const Case cases[] = {
      {"customer_name", "CUSTOMER_N"},
      {"customer_name1", "CUSTOMER_N"},
      {" \t\r\nid  ", "ID"},
      {"MixedCase9", "MIXEDCASE9"},
      {"\xC3\xA4rger", "\xC3\xA4RGER"},  // bytes beyond ASCII are kept as they are
      {blanksThenB, "A"},
      {"ab        cd", "AB        "},
      // The cut never splits a UTF-8 character: it keeps fewer bytes instead.
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"},
      {"abcdefghi\xC3\xA4", "ABCDEFGHI"},
      {"abcdefgh\xE2\x82\xAC", "ABCDEFGH"},
      {"abcdefg\xF0\x9F\x98\x80", "ABCDEFG"},
      {"abcdef\xF0\x9F\x98\x80x", "ABCDEF\xF0\x9F\x98\x80"},
      // Bytes that form no UTF-8 character are cut as single bytes.
      {"abcdefghi\xE9x", "ABCDEFGHI\xE9"},
      {"abcdefghi\xC3x", "ABCDEFGHI\xC3"},
      // The 63 bytes kept of a long name end at a character boundary too.
      {std::string(62, ' ') + "z", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Value structure = Value::NewArray();
    // Type, length and decimals are valid and the same for each case, so only the name can change
    // the outcome.
    structure.push(Value::NewArray({Value(c.given), Value("C"), Value(1), Value(0)}));
    const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
    ASSERT_TRUE(result.layout.has_value());
    EXPECT_EQ(result.layout->fields.at(0).name, c.stored);
  }
}

// Cut names that collide are made unique: the last bytes of the later one
// become "_" and a number, the first that no field has; a name a field has
// whole keeps it.
TEST(TableLayout, FieldNamesAreUnique) {
  // These are 12 bytes, so the digit added to each name below lies beyond the cut and both names
  // shrink to the same five letters. The suffix "_1" needs two of the ten bytes, which leaves the
  // later name four whole letters.
  const std::string a6 = "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";  // six two-byte letters
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<std::string> stored;
  };
  // A suffix replaces trailing bytes only when there is no room for it: "CUSTOMER_N" becomes
  // "CUSTOMER_1", but "A" grows to "A_1". The third case shows that order alone does not decide:
  // the name that fits whole keeps "CUSTOMER_N" although it comes second, so the names of later
  // fields must be known before an earlier cut name is settled.
  const Case cases[] = {
      {"two cut names", {"customer_name", "customer_number"}, {"CUSTOMER_N", "CUSTOMER_1"}},
      {"three", {"customer_name", "customer_number", "customer_note"}, {"CUSTOMER_N", "CUSTOMER_1", "CUSTOMER_2"}},
      {"a whole name wins over a cut one", {"customer_name", "customer_n"}, {"CUSTOMER_1", "CUSTOMER_N"}},
      {"a number another field has is skipped",
       {"customer_name", "customer_number", "customer_1"},
       {"CUSTOMER_N", "CUSTOMER_2", "CUSTOMER_1"}},
      {"the same name twice", {"a", "A", "a"}, {"A", "A_1", "A_2"}},
      {"names that differ are left alone", {"customer", "customer_na", "client"}, {"CUSTOMER", "CUSTOMER_N", "CLIENT"}},
      {"a number of two digits",
       {"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"},
       {"X", "X_1", "X_2", "X_3", "X_4", "X_5", "X_6", "X_7", "X_8", "X_9", "X_10", "X_11"}},
      {"multibyte names cut at a character boundary", {a6 + "1", a6 + "2"}, {a6.substr(0, 10), a6.substr(0, 8) + "_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value structure = Value::NewArray();
    for (const std::string& name : c.given) {
      structure.push(Value::NewArray({Value(name), Value("C"), Value(1), Value(0)}));
    }
    const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
    ASSERT_TRUE(result.layout.has_value());
    std::vector<std::string> stored;
    for (const FieldDescriptor& field : result.layout->fields) stored.push_back(field.name);
    // Comparing the vectors checks the order too: renaming must not move a field.
    EXPECT_EQ(stored, c.stored);
  }
}

// As many fields as a table takes, all of one name: every one unique, none
// longer than 10 bytes.
TEST(TableLayout, TheMostFieldsOfOneNameAreUnique) {
  Value structure = Value::NewArray();
  for (size_t i = 0; i < TableLayout::kMaxFields; ++i) {
    structure.push(Value::NewArray({Value("long_column_name"), Value("C"), Value(1), Value(0)}));
  }
  const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
  ASSERT_TRUE(result.layout.has_value());
  std::set<std::string> names;
  for (const FieldDescriptor& field : result.layout->fields) {
    EXPECT_LE(field.name.size(), 10u);
    names.insert(field.name);
  }
  EXPECT_EQ(names.size(), TableLayout::kMaxFields);
  // The first field keeps the plain cut "LONG_COLUM", so the last of the 2046 gets number 2045.
  // The five bytes of "_2045" leave room for "LONG_", hence the two underscores.
  EXPECT_EQ(result.layout->fields.back().name, "LONG__2045");
}

TEST(TableLayout, LengthsOffsetsAndVersion) {
  struct Case {
    std::vector<Entry> entries;
    int headerLength;
    int recordLength;
    std::vector<uint32_t> offsets;
    int version;
  };
  // The header takes 32 bytes, 32 more for each field and 2 at the end: three fields give 32 + 96
  // + 2 = 130. A record is the deletion mark plus the field lengths: 1 + 10 + 12 + 8 = 31. Each
  // offset is the previous one plus that field's length. The version is 0x83 as soon as one field
  // is a memo, of either width, and 0x03 otherwise.
  const Case cases[] = {
      {{{"name", "C", 10, 0}, {"amount", "N", 12, 2}, {"born", "D", 8, 0}}, 130, 31, {1, 11, 23}, 0x03},
      {{{"id", "N", 5, 0}, {"notes", "M", 10, 0}}, 98, 16, {1, 6}, 0x83},
      {{{"wide", "C", 300, 0}, {"ok", "L", 1, 0}}, 98, 302, {1, 301}, 0x03},
      {{{"stamp", "T", 8, 0}, {"m4", "M", 4, 0}, {"t", "T", 0, 0}}, 130, 17, {1, 9, 13}, 0x83},
  };
  for (const Case& c : cases) {
    // The two lengths are packed into one number to label the case, for example 130031 for 130 and
    // 31.
    SCOPED_TRACE(c.headerLength * 1000 + c.recordLength);
    Value structure = Value::NewArray();
    for (const auto& [name, type, length, decimals] : c.entries) {
      structure.push(Value::NewArray({Value(name), Value(type), Value(length), Value(decimals)}));
    }
    const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
    ASSERT_TRUE(result.layout.has_value());
    EXPECT_EQ(result.layout->headerLength, c.headerLength);
    EXPECT_EQ(result.layout->recordLength, c.recordLength);
    EXPECT_EQ(result.layout->version(), c.version);
    std::vector<uint32_t> offsets;
    for (const FieldDescriptor& field : result.layout->fields) offsets.push_back(field.offset);
    EXPECT_EQ(offsets, c.offsets);
  }
}

// One-byte L fields keep the record short (2047 of them make 2048 bytes), so a large count can
// only run into the limit on the header. The names differ and are short, so none is cut or
// renamed.
Value ManyFields(size_t count) {
  Value structure = Value::NewArray();
  for (size_t i = 0; i < count; ++i) {
    structure.push(Value::NewArray({Value("f" + std::to_string(i)), Value("L"), Value(1), Value(0)}));
  }
  return structure;
}

TEST(TableLayout, LimitsOfFieldCountAndRecordLength) {
  const LayoutResult most = LayoutFromStructure(ManyFields(2046), "t.dbf");
  ASSERT_TRUE(most.layout.has_value());
  // 32 + 2046 * 32 + 2 = 65506. One more field would make 65538, which no longer fits the header's
  // 16-bit length.
  EXPECT_EQ(most.layout->headerLength, 65506);

  const LayoutResult longest = LayoutFromStructure(Structure({{"a", "C", 65534, 0}}), "t.dbf");
  ASSERT_TRUE(longest.layout.has_value());
  // The deletion mark brings 65534 to 65535, the largest record length 16 bits can hold.
  EXPECT_EQ(longest.layout->recordLength, 65535);

  const ErrorRecord tooLarge = TableRecord("DBFNTX", 1021, "Create error", "", "t.dbf", 0, false, false);
  // Each structure breaks one limit only: the first the header length, the second the record
  // length, with 1 + 65534 + 1 = 65536. Both must give the same error.
  for (const Value& structure : {ManyFields(2047), Structure({{"a", "C", 65534, 0}, {"b", "L", 1, 0}})}) {
    const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
    EXPECT_FALSE(result.layout.has_value());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(*result.error, tooLarge);
  }
}

TEST(TableLayout, MalformedStructuresAreArgumentErrors) {
  auto entry = [](std::vector<Value> items) { return Value::NewArray(std::move(items)); };
  auto structureOf = [](std::vector<Value> entries) { return Value::NewArray(std::move(entries)); };
  struct Case {
    const char* what;
    Value structure;
    // The field name the error carries. A fault in the entry's shape reports the name as given
    // ("id"), a fault in its type or length reports the stored form ("ODD"), and an entry without
    // a text name reports an empty string.
    std::string operation;
  };
  const Case cases[] = {
      {"not an array", Value("name"), ""},
      {"no entries", Value::NewArray(), ""},
      {"three elements", structureOf({entry({Value("id"), Value("N"), Value(5)})}), "id"},
      {"numeric name", structureOf({entry({Value(1), Value("N"), Value(5), Value(0)})}), ""},
      {"text length", structureOf({entry({Value("id"), Value("N"), Value("5"), Value(0)})}), "id"},
      {"nil decimals", structureOf({entry({Value("id"), Value("N"), Value(5), Value()})}), "id"},
      {"entry no array", structureOf({Value("id")}), ""},
      {"type U", Structure({{"id", "N", 5, 0}, {"odd", "U", 0, 0}}), "ODD"},
      {"type I", Structure({{"bin", "I", 4, 0}}), "BIN"},
      {"empty type", Structure({{"none", "", 4, 0}}), "NONE"},
      {"N above 255", Structure({{"huge", "N", 256, 0}}), "HUGE"},
      {"binary date", Structure({{"d3", "D", 3, 0}}), "D3"},
      {"binary date 4", Structure({{"d4", "D", 4, 0}}), "D4"},
      // Every entry's shape is checked before any field is built.
      {"shape before type", structureOf({Structure({{"x", "U", 0, 0}}).at(1), entry({Value("late")})}), "late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LayoutResult result = LayoutFromStructure(c.structure, "t.dbf");
    EXPECT_FALSE(result.layout.has_value());
    ASSERT_TRUE(result.error.has_value());
    // Unlike the create error for a table that is too large, this record leaves the file name
    // empty, although "t.dbf" was passed in.
    EXPECT_EQ(*result.error, TableRecord("DBCMD", 1014, "Argument error", c.operation, "", 0, false, false));
  }
}

// This is the third outcome: neither layout nor error. A caller that tests only for an error would
// go on to read a layout that is not there.
TEST(TableLayout, AnEmptyNameFailsWithoutAnError) {
  for (const char* name : {"", "   ", " \t\r\n"}) {
    SCOPED_TRACE(name);
    // A valid first field shows that one blank name is enough to refuse the whole structure.
    const LayoutResult result = LayoutFromStructure(Structure({{"id", "N", 5, 0}, {name, "C", 3, 0}}), "t.dbf");
    EXPECT_FALSE(result.layout.has_value());
    EXPECT_FALSE(result.error.has_value());
  }
}

// The bytes a field descriptor should hold, spelled out independently of the encoder.
std::string Descriptor(const std::string& name, char type, int lengthByte, int decimalsByte, int flags = 0) {
  // The name must have at most 11 bytes, since a longer one would wrap the unsigned subtraction.
  // Stored names have at most 10, so at least one zero byte follows them.
  std::string d = name + std::string(11 - name.size(), '\0');
  d += type;
  d += std::string(4, '\0');
  d += static_cast<char>(lengthByte);
  // For a C field longer than 255 this byte holds the high part of the length: 300 is passed as 44
  // and 1, because 1 * 256 + 44 = 300.
  d += static_cast<char>(decimalsByte);
  d += static_cast<char>(flags);
  // The zeros fill the descriptor up to 32 bytes: 11 + 1 + 4 + 1 + 1 + 1 + 13.
  d += std::string(13, '\0');
  return d;
}

std::string HeaderStart(int version, int year, int month, int day, uint32_t records, int headerLength,
                        int recordLength) {
  std::string h;
  for (int b : {version, year - 1900, month, day}) h += static_cast<char>(b);
  // The record count goes in with its lowest byte first, as do the two lengths after it.
  for (int i = 0; i < 4; ++i) h += static_cast<char>((records >> (8 * i)) & 0xFF);
  for (int v : {headerLength, recordLength}) {
    h += static_cast<char>(v & 0xFF);
    h += static_cast<char>(v >> 8);
  }
  // Twelve bytes are set so far; 20 zeros complete the 32 that precede the first descriptor.
  return h + std::string(20, '\0');
}

TEST(NewTableBytes, HeaderDescriptorsAndEnd) {
  const Date day = Date::FromYmd(2026, 12, 21);
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string expected;
  };
  // The closing bytes contain a zero, so they are built with an explicit length of 3; without it
  // the string would stop after 0x0D. The header length counts 0x0D and 0x00 but not 0x1A, which
  // stands where the first record will go.
  const Case cases[] = {
      {"C N D",
       {{"name", "C", 10, 0}, {"amount", "N", 12, 2}, {"born", "D", 8, 0}},
       HeaderStart(0x03, 2026, 12, 21, 0, 130, 31) + Descriptor("NAME", 'C', 10, 0) + Descriptor("AMOUNT", 'N', 12, 2) +
           Descriptor("BORN", 'D', 8, 0) + std::string("\x0D\x00\x1A", 3)},
      {"C(300) L M @",
       {{"notes", "C", 300, 0}, {"ok", "L", 1, 0}, {"memo", "M", 10, 0}, {"stamp", "T", 8, 0}},
       HeaderStart(0x83, 2026, 12, 21, 0, 162, 320) + Descriptor("NOTES", 'C', 44, 1) + Descriptor("OK", 'L', 1, 0) +
           Descriptor("MEMO", 'M', 10, 0) + Descriptor("STAMP", '@', 8, 0, 4) + std::string("\x0D\x00\x1A", 3)},
      {"a cut name fills all ten bytes",
       {{"customer_name", "C", 1, 0}},
       HeaderStart(0x03, 2026, 12, 21, 0, 66, 2) + Descriptor("CUSTOMER_N", 'C', 1, 0) +
           std::string("\x0D\x00\x1A", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value structure = Value::NewArray();
    for (const auto& [name, type, length, decimals] : c.entries) {
      structure.push(Value::NewArray({Value(name), Value(type), Value(length), Value(decimals)}));
    }
    const LayoutResult result = LayoutFromStructure(structure, "t.dbf");
    ASSERT_TRUE(result.layout.has_value());
    const std::vector<char> bytes = EncodeNewTable(*result.layout, day);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
  }
}

TEST(NewTableBytes, DateBytesOfTheHeaderWrite) {
  const LayoutResult result = LayoutFromStructure(Structure({{"a", "L", 1, 0}}), "t.dbf");
  ASSERT_TRUE(result.layout.has_value());
  struct Case {
    Date date;
    // The year is stored as years since 1900, not as its last two digits: 2000 gives 100 and 2026
    // gives 126.
    int yearByte, month, day;
  };
  const Case cases[] = {
      {Date::FromYmd(2026, 12, 21), 126, 12, 21},
      {Date::FromYmd(1999, 1, 1), 99, 1, 1},
      {Date::FromYmd(2000, 2, 29), 100, 2, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.compact());
    // The count of 7 differs from the zero of a new table, so byte 4 shows that the argument
    // reaches the header.
    const auto header = EncodeHeader(*result.layout, 7, c.date);
    EXPECT_EQ(static_cast<uint8_t>(header[1]), c.yearByte);
    EXPECT_EQ(static_cast<uint8_t>(header[2]), c.month);
    EXPECT_EQ(static_cast<uint8_t>(header[3]), c.day);
    EXPECT_EQ(static_cast<uint8_t>(header[4]), 7);
  }
}

}  // namespace
}  // namespace quellar::table::test
