// Pasting the clipboard's text: how each field is typed under the user's
// locale and language, where the fields land, and the sheet's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/platform/automation/result.h"
#include "quellar/platform/clipboard.h"
#include "quellar/platform/locale.h"
#include "tests/automation/excel_calls.h"

namespace quellar::platform::automation {
namespace {

using test::Block;
using test::Call;
using test::Cell;
using test::PasteBlock;
using test::Put;
using test::StartExcel;

// A pasted text and what its cell must read back: a string here means that the text was kept as it
// stands, Value() that the cell is empty.
struct TypingCase {
  std::string text;
  Value value;  ///< what the cell's Value reads
};

// Pastes each case's text alone into A1 of a new sheet under the locale.
void CheckTyping(const char* locale, const std::vector<TypingCase>& cases) {
  const test::LocaleScope scope(locale);
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(std::string(locale) + ": \"" + c.text + "\"");
    // A new application for each text keeps the value or date format that one case leaves in A1
    // from reaching the next.
    const test::Excel excel = StartExcel();
    PasteBlock(excel.sheet, 1, c.text);
    EXPECT_EQ(Call(Cell(excel.sheet, 1, 1), "Value"), c.value);
    EXPECT_EQ(LastResult(), Result::kOk);
  }
}

// Thousands separators count only before groups of three digits: "1,234,567.5" is a number, "1,23"
// and "12,3456" stay texts. So do "1e400", which is beyond a double, days that do not exist such
// as 2024-02-30, dates before 1900 and a date with a time. Blanks around a number, date or logical
// are ignored, but a text keeps its own. "=1+2" is not computed.
TEST(PasteTyping, EnglishNumbersDatesAndWords) {
  CheckTyping("en_US.UTF-8", {
                                 {"12", 12},
                                 {"     12.50", Value::Real(12.5, 2)},
                                 {"-3 ", -3},
                                 {"+4.5", Value::Real(4.5, 1)},
                                 {".5", Value::Real(0.5, 1)},
                                 {"5.", 5},
                                 {"007", 7},
                                 {"1,234,567.5", Value::Real(1234567.5, 1)},
                                 {"1,23", "1,23"},
                                 {"12,3456", "12,3456"},
                                 {"1.5E+3", 1500},
                                 {"2e-2", Value::Real(0.02, 2)},
                                 {"1e400", "1e400"},
                                 {"1e", "1e"},
                                 {"12.5.3", "12.5.3"},
                                 {"-", "-"},
                                 {"**********", "**********"},
                                 {"2024-03-05", Date::FromYmd(2024, 3, 5)},
                                 {" 2024-3-5", Date::FromYmd(2024, 3, 5)},
                                 {"1900-01-01", Date::FromYmd(1900, 1, 1)},
                                 {"2024-02-30", "2024-02-30"},
                                 {"1899-12-31", "1899-12-31"},
                                 {"    -  -  ", "    -  -  "},
                                 {"2024-03-05 10:20:30", "2024-03-05 10:20:30"},
                                 {"TRUE", true},
                                 {" false", false},
                                 {"WAHR", "WAHR"},
                                 {"abc   ", "abc   "},
                                 {"   ", "   "},
                                 {"=1+2", "=1+2"},
                                 {"", Value()},
                             });
}

// Here "." groups thousands, so "12.500" is 12500, while "1234.50" has no group of three after its
// point and stays a text. Only the German words are logicals; dates in year-month-day order are
// read as under English.
TEST(PasteTyping, GermanSeparatorsAndWords) {
  CheckTyping("de_DE.UTF-8", {
                                 {"12,5", Value::Real(12.5, 1)},
                                 {"1.234,5", Value::Real(1234.5, 1)},
                                 // What the export's "." numbers become here.
                                 {"1234.50", "1234.50"},
                                 {"12.500", 12500},
                                 {"WAHR", true},
                                 {"falsch", false},
                                 {"TRUE", "TRUE"},
                                 {"2024-03-05", Date::FromYmd(2024, 3, 5)},
                             });
}

TEST(PasteTyping, OtherLanguagesWords) {
  CheckTyping("es_ES.UTF-8", {{"VERDADERO", true}, {"falso", false}, {"3,25", Value::Real(3.25, 2)}});
  CheckTyping("fr_FR.UTF-8", {{"VRAI", true}, {"FAUX", false}, {"3,25", Value::Real(3.25, 2)}});
  CheckTyping("it_IT.UTF-8", {{"VERO", true}, {"FALSO", false}});
  CheckTyping("pt_BR.UTF-8", {{"VERDADEIRO", true}, {"FALSO", false}});
  // A thousands separator of several bytes (French: a narrow no-break space).
  const test::LocaleScope french("fr_FR.UTF-8");
  // Taken from the locale set just above, so that the pasted text has the very bytes the paste
  // will look for.
  const std::string thousands = UserNumberSeparators().thousands;
  CheckTyping("fr_FR.UTF-8", {{"1" + thousands + "234,5", Value::Real(1234.5, 1)}});
}

// The paste starts at B3, and "\r\n", "\n" and a lone "\r" each end a row, which makes four rows,
// 3 to 6. A tab before a line's end leaves an empty field after it.
TEST(Paste, LinesAndTabsFromTheSelectedCell) {
  const test::Excel excel = StartExcel();
  // C4 lies under the empty field between "c" and "d", so the paste must clear it.
  Put(Cell(excel.sheet, 4, 3), "Value", "old");
  Call(Cell(excel.sheet, 3, 2), "Select");
  clipboard::Open();
  clipboard::Empty();
  clipboard::SetText("a\tb\t\r\nc\t\td\nlast\re\tf");
  clipboard::Close();
  Call(excel.sheet, "Paste");
  const std::vector<std::pair<std::pair<int, int>, Value>> cells = {
      {{3, 2}, "a"}, {{3, 3}, "b"},    {{3, 4}, Value()}, {{4, 2}, "c"}, {{4, 3}, Value()},
      {{4, 4}, "d"}, {{5, 2}, "last"}, {{6, 2}, "e"},     {{6, 3}, "f"}, {{7, 2}, Value()},
  };
  for (const auto& [at, value] : cells) {
    EXPECT_EQ(Call(Cell(excel.sheet, at.first, at.second), "Value"), value) << at.first << "," << at.second;
  }
  // The selection becomes the whole block: four rows down from B3, and as wide as the widest row,
  // whose three fields reach column D.
  EXPECT_EQ(Call(Call(excel.app, "Selection"), "Address", {false, false}), Value("B3:D6"));
  // The clipboard keeps its text after a paste.
  EXPECT_EQ(clipboard::GetText(), "a\tb\t\r\nc\t\td\nlast\re\tf");
}

// The "\r\n" that closes a block ends its last row without opening another: two rows from row 2
// fill 2 and 3, the next block fills row 4, and A5 stays empty.
TEST(Paste, BlocksFollowingEachOther) {
  const test::Excel excel = StartExcel();
  PasteBlock(excel.sheet, 2, "1\tone\t\r\n2\ttwo\t\r\n");
  PasteBlock(excel.sheet, 4, "3\tthree\t\r\n");
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(Call(Cell(excel.sheet, row, 1), "Value"), Value(row - 1));
  }
  EXPECT_EQ(Call(Cell(excel.sheet, 4, 2), "Value"), Value("three"));
  EXPECT_TRUE(Call(Cell(excel.sheet, 5, 1), "Value").isNil());
}

TEST(Paste, AnEmptyTextChangesNothing) {
  const test::Excel excel = StartExcel();
  Put(Cell(excel.sheet, 2, 1), "Value", "kept");
  PasteBlock(excel.sheet, 2, "");
  EXPECT_EQ(Call(Cell(excel.sheet, 2, 1), "Value"), Value("kept"));
  EXPECT_EQ(LastResult(), Result::kOk);
}

TEST(Paste, DatesGetADateFormatWhereTheFormatIsGeneral) {
  const test::Excel excel = StartExcel();
  // Set before the paste, so that B1 already has a format of its own when its date arrives; A1 is
  // still General and gets yyyy-mm-dd.
  Put(Call(excel.sheet, "Columns", {2}), "NumberFormat", "dd/mm/yyyy");
  PasteBlock(excel.sheet, 1, "2024-03-05\t2024-03-06\t7\r\n");
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 1), "NumberFormat"), Value("yyyy-mm-dd"));
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 2), "NumberFormat"), Value("dd/mm/yyyy"));
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 3), "NumberFormat"), Value("General"));
}

// A sequence cut short gives one U+FFFD and does not swallow the tab or line end after it, so the
// fields stay apart. "\xED\xA0\x80" would encode a surrogate, which UTF-8 does not allow, and
// gives one for each of its three bytes.
TEST(Paste, InvalidUtf8BecomesReplacementCharacters) {
  const test::Excel excel = StartExcel();
  PasteBlock(excel.sheet, 1, "caf\xE9\t\xC3\xA9t\xC3\t\xED\xA0\x80\r\n");
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 1), "Value"), Value("caf\xEF\xBF\xBD"));
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 2), "Value"), Value("\xC3\xA9t\xEF\xBF\xBD"));
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 3), "Value"), Value("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(Paste, RefusedWithNothingChangedBeyondTheSheetOrACell) {
  struct Case {
    const char* name;
    int row;
    int column;
    std::string text;
    std::string description;
  };
  const std::string longest(32767, 'x');
  // 16,384 characters outside the basic plane are 32,768 UTF-16 units.
  std::string wide;
  for (int i = 0; i < 16384; ++i) wide += "\xF0\x9F\x98\x80";
  // Each case is just past a limit. Four rows from 1,048,574 end at 1,048,577; three fields from
  // XFC, column 16,383, would need column 16,385, although the first row's two fit; and 32,767
  // characters plus "y" are 32,768.
  const Case cases[] = {
      {"one row too many", 1048574, 1, "1\r\n2\r\n3\r\n4\r\n",
       "DISP_E_EXCEPTION: Paste: 4 rows from row 1,048,574 would end at row 1,048,577, beyond the last row of a "
       "sheet, 1,048,576"},
      {"one column too many", 1, 16383, "a\tb\r\nc\td\te\r\n",
       "DISP_E_EXCEPTION: Paste: row 2 has 3 fields from column XFC, beyond the last column of a sheet, XFD"},
      {"a text too long", 1, 1, "a\r\nb\t" + longest + "y\r\n",
       "DISP_E_EXCEPTION: Paste: cell B2: a text of 32,768 characters is longer than the 32,767 a cell holds"},
      {"characters counted as the application counts them", 1, 1, "a\t" + wide,
       "DISP_E_EXCEPTION: Paste: cell B1: a text of 32,768 characters is longer than the 32,767 a cell holds"},
      {"no text on the clipboard", 1, 1, "", "DISP_E_EXCEPTION: Paste: the clipboard holds no text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::Excel excel = StartExcel();
    // Marks the cell where the paste would start, so that even a partly written block would show.
    Put(Cell(excel.sheet, c.row, c.column), "Value", "before");
    Call(Cell(excel.sheet, c.row, c.column), "Select");
    clipboard::Open();
    clipboard::Empty();
    // An empty text in a case stands for a clipboard that was emptied and given none.
    if (!c.text.empty()) clipboard::SetText(c.text);
    clipboard::Close();
    RecordingErrorHandler errors;
    Call(excel.sheet, "Paste");
    // ASSERT rather than EXPECT, because the next lines read records()[0].
    ASSERT_EQ(errors.records().size(), 1u);
    EXPECT_EQ(errors.records()[0].description, c.description);
    EXPECT_EQ(errors.records()[0].operation, "Worksheet.Paste");
    EXPECT_EQ(Call(Cell(excel.sheet, c.row, c.column), "Value"), Value("before"));
    // A paste that succeeds selects its block; a refused one must leave the single cell selected.
    EXPECT_EQ(Call(Call(excel.app, "Selection"), "Address", {false, false}),
              Call(Cell(excel.sheet, c.row, c.column), "Address", {false, false}));
  }
}

TEST(Paste, UpToTheSheetsLastRowAndColumnAndTheLongestText) {
  const test::Excel excel = StartExcel();
  const std::string longest(32767, 'x');
  // Three rows from 1,048,574 end exactly on the last one, 1,048,576, which also takes the longest
  // text a cell holds.
  PasteBlock(excel.sheet, 1048574, "1\r\n2\r\n" + longest + "\r\n");
  EXPECT_EQ(Call(Cell(excel.sheet, 1048576, 1), "Value"), Value(longest));
  // Two fields from column 16,383 end on the last column, 16,384.
  Call(Cell(excel.sheet, 1, 16383), "Select");
  clipboard::Open();
  clipboard::SetText("a\tb");
  clipboard::Close();
  Call(excel.sheet, "Paste");
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 16384), "Value"), Value("b"));
  EXPECT_EQ(LastResult(), Result::kOk);
}

}  // namespace
}  // namespace quellar::platform::automation
