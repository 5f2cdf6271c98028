/*
 * Drives the spreadsheet object model through calls by member name, so that tests can run a report
 * export's sequence against it. Reads, method calls and assignments all go through Send; the cell,
 * block and paste helpers build on that, and WriteReport joins them: header and column formats
 * first, then the rows through the clipboard, then the totals, then the save. The selection, the
 * clipboard and the process environment are shared state, so the order of the calls matters.
 * LocaleScope sets the environment from which a new application takes its language.
 */
#include "tests/automation/excel_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "quellar/core/object.h"
#include "quellar/platform/automation/automation.h"
#include "quellar/platform/clipboard.h"

namespace quellar::platform::automation::test {

Value Call(const Value& object, std::string_view member, Args args) { return Send(object, member, std::move(args)); }

void Put(const Value& object, std::string_view member, const Value& value) {
  Send(object, "_" + std::string(member), {value});
}

Excel StartExcel() {
  Excel excel;
  excel.app = CreateObject("Excel.Application");
  // A failed check is recorded and the function goes on, since gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  EXPECT_TRUE(excel.app.isObject());
  excel.book = Call(Call(excel.app, "Workbooks"), "Add");
  excel.sheet = Call(excel.app, "ActiveSheet");
  EXPECT_TRUE(excel.sheet.isObject());
  return excel;
}

Value Cell(const Value& sheet, int row, int column) { return Call(sheet, "Cells", {row, column}); }

Value Block(const Value& sheet, int top, int left, int bottom, int right) {
  return Call(sheet, "Range", {Cell(sheet, top, left), Cell(sheet, bottom, right)});
}

void PasteBlock(const Value& sheet, int row, std::string_view text) {
  clipboard::Open();
  clipboard::Empty();
  clipboard::SetText(text);
  clipboard::Close();
  // Paste is given no target and lands at the selection, so the cell has to be selected first, on
  // the active sheet.
  Call(Cell(sheet, row, 1), "Select");
  Call(sheet, "Paste");
  clipboard::Open();
  clipboard::Empty();
  clipboard::Close();
}

void WriteReport(const Excel& excel, const Report& report, const std::filesystem::path& file) {
  const Value& sheet = excel.sheet;
  Put(excel.app, "DisplayAlerts", false);
  Put(excel.app, "ScreenUpdating", false);
  const int count = static_cast<int>(report.columns.size());
  for (int k = 1; k <= count; ++k) {
    const ReportColumn& column = report.columns[k - 1];
    Put(Cell(sheet, 1, k), "Value", column.name);
    const Value columnRange = Call(sheet, "Columns", {k});
    if (column.length < 255) {
      // A name of 6 characters over a field of length 12 gives max(6, 14) = 14.
      Put(columnRange, "ColumnWidth", std::max<int>(static_cast<int>(column.name.size()), column.length + 2));
    }
    if (column.type == 'N' || column.type == 'D') {
      Put(columnRange, column.type == 'N' ? "NumberFormatLocal" : "NumberFormat", column.format);
      Put(columnRange, "HorizontalAlignment", -4152);
    } else if (column.type == 'M' || column.length > 254) {
      // For an "M" column shorter than 255 this replaces the width set above.
      Put(columnRange, "ColumnWidth", 254);
      Put(columnRange, "WrapText", true);
    }
  }
  auto underline = [&](int row) {
    Call(Block(sheet, row, 1, row, count), "Select");
    const Value border = Call(Call(excel.app, "Selection"), "Borders", {9});
    Put(border, "LineStyle", 1);
    Put(border, "Weight", -4138);
  };
  Put(Call(Call(sheet, "Rows", {1}), "Font"), "Bold", true);
  underline(1);
  int row = 2;
  for (size_t first = 0; first < report.lines.size(); first += report.blockRows) {
    std::string block;
    for (size_t i = first; i < std::min(report.lines.size(), first + report.blockRows); ++i) {
      block += report.lines[i] + "\r\n";
    }
    PasteBlock(sheet, row, block);
    // Ends one past the last row pasted: 2,500 lines in blocks of 1,000 start at rows 2, 1002 and
    // 2002 and leave 2502.
    row += static_cast<int>(std::min(report.blockRows, report.lines.size() - first));
  }
  if (report.totals) {
    Put(Call(Call(sheet, "Rows", {row}), "Font"), "Bold", true);
    underline(row - 1);
    for (int k = 1; k <= count; ++k) {
      if (report.columns[k - 1].type != 'N') continue;
      // The address without dollar signs: after ten lines row is 12, so column 2 gives B2:B11 and
      // the formula sums B2:B11.
      const Value address = Call(Block(sheet, 2, k, row - 1, k), "Address", {false, false});
      Put(Cell(sheet, row, k), "FormulaLocal", "=" + report.sumWord + "(" + address.text() + ")");
    }
  }
  Call(Cell(sheet, 1, 1), "Select");
  Put(excel.app, "ScreenUpdating", true);
  Call(excel.book, "SaveAs", {file.string()});
}

LocaleScope::LocaleScope(std::string all, std::string messages, std::string lang) {
  const std::pair<const char*, std::string> wanted[] = {
      {"LC_ALL", std::move(all)}, {"LC_MESSAGES", std::move(messages)}, {"LC_NUMERIC", {}}, {"LANG", std::move(lang)}};
  for (const auto& [name, value] : wanted) {
    const char* old = std::getenv(name);
    // Copied before the variable changes, as getenv's pointer may not outlive that; nullopt keeps
    // an unset variable apart from an empty one.
    saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    if (value.empty()) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value.c_str(), 1);
    }
  }
}

LocaleScope::~LocaleScope() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

}  // namespace quellar::platform::automation::test
