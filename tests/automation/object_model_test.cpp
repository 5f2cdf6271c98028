// Calls by member name on the object model: how instances are had, which
// result and error record each refused call gives, and how the objects of an
// instance that quit or a workbook that closed answer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/platform/automation/automation.h"
#include "quellar/platform/automation/result.h"
#include "tests/automation/excel_calls.h"

namespace quellar::platform::automation {
namespace {

using test::Block;
using test::Call;
using test::Cell;
using test::Put;
using test::StartExcel;

// The record expected of a refused call; fields not set here keep their defaults. The operation is
// the object's type and the member as the caller spelled it, without the underscore of an
// assignment.
ErrorRecord Refused(const std::string& description, const std::string& operation) {
  ErrorRecord record;
  record.subsystem = "AUTOMATION";
  record.subCode = 1001;
  record.description = description;
  record.operation = operation;
  return record;
}

TEST(AutomationResult, TextsOfTheResultCodes) {
  // Success has an empty text. A code without a name is written as 0x and eight lower-case digits,
  // padded with zeros: 0x2A gives "0x0000002a".
  const std::pair<uint32_t, const char*> cases[] = {
      {0, ""},
      {0x80004001, "E_NOTIMPL"},
      {0x8000FFFF, "E_UNEXPECTED"},
      {0x80020001, "DISP_E_UNKNOWNINTERFACE"},
      {0x80020003, "DISP_E_MEMBERNOTFOUND"},
      {0x80020004, "DISP_E_PARAMNOTFOUND"},
      {0x80020005, "DISP_E_TYPEMISMATCH"},
      {0x80020006, "DISP_E_UNKNOWNNAME"},
      {0x80020007, "DISP_E_NONAMEDARGS"},
      {0x80020008, "DISP_E_BADVARTYPE"},
      {0x80020009, "DISP_E_EXCEPTION"},
      {0x8002000A, "DISP_E_OVERFLOW"},
      {0x8002000C, "DISP_E_UNKNOWNLCID"},
      {0x8002000E, "DISP_E_BADPARAMCOUNT"},
      {0x8002000F, "DISP_E_PARAMNOTOPTIONAL"},
      {0x8004000E, "OLE_E_WRONGCOMPOBJ"},
      {0x80040151, "REGDB_E_WRITEREGDB"},
      {0x80040154, "REGDB_E_CLASSNOTREG"},
      {0x800401F3, "CO_E_CLASSSTRING"},
      {0x8007000E, "E_OUTOFMEMORY"},
      {0x80070057, "E_INVALIDARG"},
      {0x800401E3, "0x800401e3"},
      {0x800706BA, "0x800706ba"},
      {0x80004005, "0x80004005"},
      {0x0000002A, "0x0000002a"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(ResultText(static_cast<Result>(code)), text) << std::hex << code;
  }
}

// Creating and attaching report failure only through a NIL value and the last result. The handler
// stands over the whole test and must still be empty at its end, unlike with a refused member
// call, which raises a record.
TEST(AutomationObjects, CreateAndAttachByProgramIdentifier) {
  RecordingErrorHandler errors;
  // Program identifiers are matched without regard to case.
  EXPECT_TRUE(CreateObject("excel.APPLICATION").isObject());
  EXPECT_EQ(LastResult(), Result::kOk);

  EXPECT_TRUE(CreateObject("Word.Application").isNil());
  EXPECT_EQ(LastErrorText(), "CO_E_CLASSSTRING");

  // The instance created above does not count as running: only RegisterActiveObject makes one
  // available for attaching.
  EXPECT_TRUE(GetActiveObject("Excel.Application").isNil());
  EXPECT_EQ(LastErrorText(), "0x800401e3");

  const Value running = CreateObject("Excel.Application");
  RegisterActiveObject("Excel.Application", running);
  // Attaching gives the registered instance itself, not a new one.
  EXPECT_EQ(GetActiveObject("EXCEL.Application"), running);
  EXPECT_EQ(LastResult(), Result::kOk);
  // Quitting also ends the registration, so the next attach finds nothing.
  Call(running, "Quit");
  EXPECT_TRUE(GetActiveObject("Excel.Application").isNil());

  // Without the class, neither attaching nor creating gives an application.
  const ClassFactory excel = RegisterClass("Excel.Application", nullptr);
  EXPECT_TRUE(CreateObject("Excel.Application").isNil());
  EXPECT_EQ(LastErrorText(), "CO_E_CLASSSTRING");
  RegisterClass("Excel.Application", excel);
  EXPECT_TRUE(CreateObject("Excel.Application").isObject());

  EXPECT_TRUE(errors.records().empty());
}

// Runs each refused call on an instance of its own and checks the last result and the single
// record it raises.
TEST(AutomationObjects, ARefusedCallRaisesOneRecord) {
  struct Case {
    const char* name;
    std::function<Value(const test::Excel&)> call;
    Result result;
    std::string description;
    std::string operation;
  };
  // A name the object does not know gives kUnknownName, while a known member that cannot be
  // assigned gives kMemberNotFound. Wrong counts and kinds of arguments have results of their own;
  // a value of the right kind but out of range mostly gives kException, with the reason in the
  // description. The spelling is kept: "_paste" is reported as "Worksheet.paste".
  const Case cases[] = {
      {"unknown member", [](const auto& x) { return Call(x.app, "Visibility"); }, Result::kUnknownName,
       "DISP_E_UNKNOWNNAME", "Application.Visibility"},
      {"unknown assignment", [](const auto& x) { return Send(x.sheet, "_Colour", {1}); }, Result::kUnknownName,
       "DISP_E_UNKNOWNNAME", "Worksheet.Colour"},
      {"read-only member", [](const auto& x) { return Send(x.app, "_Workbooks", {1}); }, Result::kMemberNotFound,
       "DISP_E_MEMBERNOTFOUND", "Application.Workbooks"},
      {"method assigned", [](const auto& x) { return Send(x.sheet, "_paste", {1}); }, Result::kMemberNotFound,
       "DISP_E_MEMBERNOTFOUND", "Worksheet.paste"},
      {"too many arguments",
       [](const auto& x) {
         // Cells takes exactly a row and a column; a third argument and a missing one are told
         // apart by their results.
         return Call(x.sheet, "Cells", {1, 2, 3});
       },
       Result::kBadParamCount, "DISP_E_BADPARAMCOUNT", "Worksheet.Cells"},
      {"argument missing", [](const auto& x) { return Call(x.sheet, "Cells", {1}); }, Result::kParamNotOptional,
       "DISP_E_PARAMNOTOPTIONAL", "Worksheet.Cells"},
      {"argument of the wrong kind",
       [](const auto& x) {
         // Columns go by number here, and a text in the place of the row is refused as a type
         // mismatch, not looked up or converted.
         return Call(x.sheet, "Cells", {"A", 1});
       },
       Result::kTypeMismatch, "DISP_E_TYPEMISMATCH", "Worksheet.Cells"},
      {"value of the wrong kind", [](const auto& x) { return Send(x.app, "_DisplayAlerts", {"no"}); },
       Result::kTypeMismatch, "DISP_E_TYPEMISMATCH", "Application.DisplayAlerts"},
      {"range from elsewhere", [](const auto& x) { return Call(x.sheet, "Range", {x.app}); }, Result::kTypeMismatch,
       "DISP_E_TYPEMISMATCH", "Worksheet.Range"},
      {"row outside the sheet", [](const auto& x) { return Cell(x.sheet, 0, 1); }, Result::kException,
       "DISP_E_EXCEPTION: Cells: row 0 is outside the rows of a sheet, 1 to 1,048,576", "Worksheet.Cells"},
      {"column outside the sheet", [](const auto& x) { return Call(x.sheet, "Columns", {16385}); }, Result::kException,
       "DISP_E_EXCEPTION: Columns: column 16,385 is outside the columns of a sheet, 1 to 16,384", "Worksheet.Columns"},
      {"language kind", [](const auto& x) { return Call(Call(x.app, "LanguageSettings"), "LanguageID", {6}); },
       Result::kInvalidArg, "E_INVALIDARG", "LanguageSettings.LanguageID"},
      {"border edge", [](const auto& x) { return Call(Cell(x.sheet, 1, 1), "Borders", {12}); }, Result::kException,
       "DISP_E_EXCEPTION: Borders: 12 is none of the edges 7 (left), 8 (top), 9 (bottom) and 10 (right)",
       "Range.Borders"},
      {"line style", [](const auto& x) { return Send(Call(Cell(x.sheet, 1, 1), "Borders", {9}), "_LineStyle", {3}); },
       Result::kException, "DISP_E_EXCEPTION: LineStyle: 3 is not a line style", "Border.LineStyle"},
      {"alignment", [](const auto& x) { return Send(Cell(x.sheet, 1, 1), "_HorizontalAlignment", {3}); },
       Result::kException, "DISP_E_EXCEPTION: HorizontalAlignment: 3 is not an alignment", "Range.HorizontalAlignment"},
      {"column width",
       [](const auto& x) { return Send(Call(x.sheet, "Columns", {1}), "_ColumnWidth", {Value::Real(255.5, 1)}); },
       Result::kException, "DISP_E_EXCEPTION: ColumnWidth: 255.5 is outside the widths 0 to 255", "Range.ColumnWidth"},
      {"not a number",
       [](const auto& x) { return Send(Cell(x.sheet, 2, 3), "_Value", {Value::Real(std::nan(""), 2)}); },
       Result::kException,
       "DISP_E_EXCEPTION: Value: cell C2: the number nan is not finite; a cell holds only finite "
       "numbers",
       "Range.Value"},
      {"infinite", [](const auto& x) { return Send(Cell(x.sheet, 1, 1), "_Formula", {Value::Real(-HUGE_VAL, 2)}); },
       Result::kException,
       "DISP_E_EXCEPTION: Formula: cell A1: the number -inf is not finite; a cell holds only "
       "finite numbers",
       "Range.Formula"},
      {"text too long", [](const auto& x) { return Send(Cell(x.sheet, 4, 2), "_Value", {std::string(32768, 'x')}); },
       Result::kException,
       "DISP_E_EXCEPTION: Value: cell B4: a text of 32,768 characters is longer than the 32,767 a "
       "cell holds",
       "Range.Value"},
      {"array assigned", [](const auto& x) { return Send(Cell(x.sheet, 1, 1), "_Value", {Value::NewArray(2)}); },
       Result::kTypeMismatch, "DISP_E_TYPEMISMATCH", "Range.Value"},
      {"save without a name", [](const auto& x) { return Call(x.book, "SaveAs", {""}); }, Result::kException,
       "DISP_E_EXCEPTION: SaveAs: the file name is empty", "Workbook.SaveAs"},
      {"close saving without a name", [](const auto& x) { return Call(x.book, "Close", {true}); }, Result::kException,
       "DISP_E_EXCEPTION: Close: the workbook has no file name to be saved under", "Workbook.Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh instance keeps the cases apart, and it is started before the handler, so the handler
    // sees the refused call alone.
    const test::Excel excel = StartExcel();
    RecordingErrorHandler errors;
    // The value is dropped; with a recording handler in place the call returns and the checks
    // below can run.
    c.call(excel);
    EXPECT_EQ(LastResult(), c.result);
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{Refused(c.description, c.operation)});
  }
}

TEST(AutomationObjects, AGuardedRegionEndsAtTheRefusedCall) {
  const test::Excel excel = StartExcel();
  bool after = false;
  // RunGuarded leaves its body at the first refused call and gives that call's record, so the
  // assignment to after is never reached.
  const std::optional<ErrorRecord> record = RunGuarded([&] {
    Call(excel.sheet, "Pastel");
    after = true;
  });
  EXPECT_EQ(record, Refused("DISP_E_UNKNOWNNAME", "Worksheet.Pastel"));
  EXPECT_FALSE(after);
  // The last result outlives the region that was left.
  EXPECT_EQ(LastErrorText(), "DISP_E_UNKNOWNNAME");
}

TEST(AutomationObjects, ASucceedingCallClearsTheLastResult) {
  const test::Excel excel = StartExcel();
  RecordingErrorHandler errors;
  // Sets up a failure first, so that the checks below show a later success wiping it out. An
  // ASSERT follows, as they would prove nothing without it.
  Call(excel.app, "NoSuch");
  ASSERT_EQ(LastResult(), Result::kUnknownName);
  // Member names are matched without regard to case too, and a new application has its alerts on.
  EXPECT_EQ(Call(excel.app, "displayalerts"), Value(true));
  EXPECT_EQ(LastResult(), Result::kOk);
  EXPECT_EQ(LastErrorText(), "");
}

// A refused read or call yields NIL.
TEST(AutomationObjects, AfterQuitNoObjectOfTheInstanceAnswers) {
  const test::Excel excel = StartExcel();
  // The cell and its font are fetched while the instance still runs, so that the calls below test
  // objects held from before the quit.
  const Value cell = Cell(excel.sheet, 1, 1);
  const Value font = Call(cell, "Font");
  Call(excel.app, "Quit");
  RecordingErrorHandler errors;
  // An unknown member such as "NoSuch" gets the same answer as a known one: that the instance is
  // gone is found before the name is looked up.
  const std::pair<std::function<Value()>, const char*> calls[] = {
      {[&] { return Call(excel.app, "ActiveSheet"); }, "Application.ActiveSheet"},
      {[&] { return Call(excel.app, "NoSuch"); }, "Application.NoSuch"},
      {[&] { return Call(excel.book, "SaveAs", {"x.xlsx"}); }, "Workbook.SaveAs"},
      {[&] { return Call(excel.sheet, "Paste"); }, "Worksheet.Paste"},
      {[&] { return Call(cell, "Value"); }, "Range.Value"},
      {[&] { return Call(font, "Bold"); }, "Font.Bold"},
  };
  for (const auto& [call, operation] : calls) {
    SCOPED_TRACE(operation);
    // Without this the records of earlier calls would add up and the comparison with a single
    // record would fail.
    errors.clear();
    EXPECT_TRUE(call().isNil());
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{Refused("0x800706ba", operation)});
  }
}

TEST(AutomationObjects, AClosedWorkbookTakesItsObjectsAlong) {
  const test::Excel excel = StartExcel();
  const Value cell = Cell(excel.sheet, 1, 1);
  // False closes without saving; with true, this workbook would be refused for want of a file
  // name.
  Call(excel.book, "Close", {false});
  RecordingErrorHandler errors;
  EXPECT_TRUE(Call(cell, "Value").isNil());
  EXPECT_TRUE(Call(excel.app, "ActiveSheet").isNil());
  EXPECT_TRUE(Call(excel.book, "Close").isNil());
  // The records come in the order of the calls. Objects of the workbook, and the workbook itself,
  // name their own type in the text, while the application says that no workbook is open.
  EXPECT_EQ(errors.records(),
            (std::vector<ErrorRecord>{
                Refused("DISP_E_EXCEPTION: the workbook of this Range is closed", "Range.Value"),
                Refused("DISP_E_EXCEPTION: ActiveSheet: no workbook is open", "Application.ActiveSheet"),
                Refused("DISP_E_EXCEPTION: the workbook of this Workbook is closed", "Workbook.Close"),
            }));
  // The application itself goes on.
  EXPECT_TRUE(Call(Call(excel.app, "Workbooks"), "Add").isObject());
}

TEST(AutomationObjects, TheActiveWorkbookIsTheOneAddedLast) {
  const test::Excel excel = StartExcel();
  // Adding a workbook makes its sheet the active one, so the first sheet loses that place without
  // being closed.
  const Value second = Call(Call(excel.app, "Workbooks"), "Add");
  const Value secondSheet = Call(excel.app, "ActiveSheet");
  RecordingErrorHandler errors;
  // Select works only on the active sheet; a range elsewhere is refused and does not bring its
  // sheet forward.
  EXPECT_TRUE(Call(Cell(excel.sheet, 1, 1), "Select").isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{Refused(
                                  "DISP_E_EXCEPTION: Select: the range is not on the active sheet", "Range.Select")});
  EXPECT_EQ(Call(Cell(secondSheet, 2, 2), "Select"), Value(true));
  // Closing the active workbook makes the remaining one active again, so the same Select that was
  // refused above now succeeds.
  Call(second, "Close");
  EXPECT_EQ(Call(Cell(excel.sheet, 1, 1), "Select"), Value(true));
}

TEST(AutomationObjects, AddressesOfRangesAndTheSelection) {
  const test::Excel excel = StartExcel();
  const Value& sheet = excel.sheet;
  struct Case {
    Value range;
    Args arguments;
    const char* address;
  };
  // The first argument of Address fixes the row and the second the column, both fixed when left
  // out: {true, false} gives AA$1. Corners may come in any order, so (5, 4) to (2, 2) reads B2:D5.
  // Column letters run on after Z, which makes column 27 AA and 16384, the last, XFD. Whole
  // columns and rows leave out the other part.
  const Case cases[] = {
      {Cell(sheet, 1, 1), {}, "$A$1"},
      {Block(sheet, 2, 2, 11, 2), {false, false}, "B2:B11"},
      {Block(sheet, 5, 4, 2, 2), {false, false}, "B2:D5"},
      {Block(sheet, 1, 27, 1, 28), {true, false}, "AA$1:AB$1"},
      {Cell(sheet, 1048576, 16384), {false, true}, "$XFD1048576"},
      {Call(sheet, "Columns", {3}), {}, "$C:$C"},
      {Call(sheet, "Rows", {7}), {false, false}, "7:7"},
      {Call(sheet, "Range", {Call(sheet, "Columns", {2}), Call(sheet, "Columns", {4})}), {false, false}, "B:D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.range, "Address", c.arguments), Value(c.address));
  }
  // A new sheet starts with A1 selected.
  EXPECT_EQ(Call(Call(excel.app, "Selection"), "Address", {false, false}), Value("A1"));
  Call(Block(sheet, 1, 1, 1, 3), "Select");
  EXPECT_EQ(Call(Call(excel.app, "Selection"), "Address", {false, false}), Value("A1:C1"));
}

TEST(AutomationObjects, MembersReadBackWhatWasSet) {
  const test::Excel excel = StartExcel();
  const Value column = Call(excel.sheet, "Columns", {2});
  // Row 3 of column 2: the cell lies in both the column and the row formatted below, so it must
  // show what was set on either. Its defaults are read first.
  const Value cell = Cell(excel.sheet, 3, 2);
  EXPECT_EQ(Call(column, "ColumnWidth"), Value::Real(8.43, 2));
  EXPECT_EQ(Call(cell, "NumberFormat"), Value("General"));
  EXPECT_EQ(Call(cell, "HorizontalAlignment"), Value(1));
  EXPECT_EQ(Call(Call(cell, "Borders", {9}), "LineStyle"), Value(-4142));

  Put(column, "ColumnWidth", 12);
  Put(column, "NumberFormat", "0.00");
  Put(column, "HorizontalAlignment", -4152);
  Put(column, "WrapText", true);
  Put(Call(Call(excel.sheet, "Rows", {3}), "Font"), "Bold", true);
  // Only the weight is set, yet the line style read below has changed from -4142 to 1: giving an
  // edge a weight also gives it a line.
  Put(Call(cell, "Borders", {9}), "Weight", -4138);
  // Assigned as the integer 12, the width reads back as a real number with two decimals.
  EXPECT_EQ(Call(cell, "ColumnWidth"), Value::Real(12, 2));
  EXPECT_EQ(Call(cell, "NumberFormat"), Value("0.00"));
  EXPECT_EQ(Call(cell, "HorizontalAlignment"), Value(-4152));
  EXPECT_EQ(Call(cell, "WrapText"), Value(true));
  EXPECT_EQ(Call(Call(cell, "Font"), "Bold"), Value(true));
  EXPECT_EQ(Call(Call(cell, "Borders", {9}), "LineStyle"), Value(1));
  EXPECT_EQ(Call(Call(cell, "Borders", {9}), "Weight"), Value(-4138));

  EXPECT_TRUE(Call(excel.app, "hWnd").isNumber());
  EXPECT_NE(Call(excel.app, "hWnd"), Value(0));
  // Each instance has a window handle of its own.
  EXPECT_NE(Call(excel.app, "hWnd"), Call(CreateObject("Excel.Application"), "hWnd"));
}

TEST(AutomationObjects, ValuesAndFormulasReadBack) {
  // Fixes the language, because the forms in which numbers and logical values are read and shown
  // depend on it.
  const test::LocaleScope locale("en_US.UTF-8");
  const test::Excel excel = StartExcel();
  struct Case {
    Value assigned;
    const char* member;
    Value value;
    Value formula;
  };
  // Text that reads as a number is stored as one, so "12.5" gives 12.5. A date in 1850 comes back
  // as text, and an empty date leaves the cell empty, as NIL does. "=A1+1" assigned through Value
  // reads back as that text, whereas a formula assigned through Formula has NIL as its value.
  const Case cases[] = {
      {Value::Real(12.5, 2), "Value", Value::Real(12.5, 1), "12.5"},
      {"12.5", "Value", Value::Real(12.5, 1), "12.5"},
      {"text", "Value", "text", "text"},
      {true, "Value", true, "TRUE"},
      {Date::FromYmd(2024, 3, 5), "Value", Date::FromYmd(2024, 3, 5), "2024-03-05"},
      {Date::FromYmd(1850, 1, 1), "Value", "1850-01-01", "1850-01-01"},
      {Date(), "Value", Value(), ""},
      {"=A1+1", "Value", "=A1+1", "=A1+1"},
      {"=SUM(A1:A2)", "Formula", Value(), "=SUM(A1:A2)"},
      {"7", "Formula", 7, "7"},
      {Value(), "Value", Value(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula.text());
    // The same cell serves all the cases, so each assignment must also replace what the one before
    // left: after the text "1850-01-01" the empty date has to read as NIL.
    const Value cell = Cell(excel.sheet, 1, 2);
    Put(cell, c.member, c.assigned);
    EXPECT_EQ(Call(cell, "Value"), c.value);
    EXPECT_EQ(Call(cell, "Formula"), c.formula);
  }
}

}  // namespace
}  // namespace quellar::platform::automation
