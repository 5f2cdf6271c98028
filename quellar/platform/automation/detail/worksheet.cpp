#include "quellar/platform/automation/detail/worksheet.h"

#include "quellar/platform/automation/detail/arguments.h"
#include "quellar/platform/automation/detail/paste.h"
#include "quellar/platform/automation/detail/range.h"
#include "quellar/platform/clipboard.h"

namespace quellar::platform::automation::detail {
namespace {

int32_t RowArgument(const Value& v, std::string_view member) {
  const int64_t row = AsWhole(v);
  if (row < 1 || row > workbook::kMaxRow) {
    Decline(std::string(member) + ": row " + workbook::Grouped(row) +
            " is outside the rows of a sheet, 1 to 1,048,576");
  }
  return static_cast<int32_t>(row);
}

int32_t ColumnArgument(const Value& v, std::string_view member) {
  const int64_t column = AsWhole(v);
  if (column < 1 || column > workbook::kMaxColumn) {
    Decline(std::string(member) + ": column " + workbook::Grouped(column) +
            " is outside the columns of a sheet, 1 to 16,384");
  }
  return static_cast<int32_t>(column);
}

}  // namespace

Value Worksheet::range(const workbook::Area& area) const { return Value(std::make_shared<Range>(app_, book_, area)); }

Value Worksheet::spanOf(const Args& args) const {
  const Arguments arguments(args, 2);
  auto areaOf = [&](const Value& v) {
    auto cell = v.as<Range>();
    if (!cell || !cell->on(*book_)) Refuse(Result::kTypeMismatch);
    return cell->area();
  };
  workbook::Area area = areaOf(arguments.required(0));
  if (arguments.given(1)) area = area.span(areaOf(args[1]));
  return range(area);
}

void Worksheet::paste() {
  const std::optional<std::string> text = clipboard::GetText();
  if (!text) Decline("Paste: the clipboard holds no text");
  workbook::SheetData& sheet = book_->sheet;
  // Blocks of rows are pasted one below the other; what lies above this one
  // is seldom touched again and need not stay in memory.
  sheet.sealAbove(sheet.selection.top);
  sheet.selection = PasteText(sheet, sheet.selection.top, sheet.selection.left, *text, app_->conventions);
}

void Worksheet::FillTable(DispatchBuilder<Worksheet>& b) {
  b.method("Cells",
           [](Worksheet& w, Args& args) {
             const Arguments arguments(args, 2);
             const int32_t row = RowArgument(arguments.required(0), "Cells");
             return w.range(workbook::Area::Cell(row, ColumnArgument(arguments.required(1), "Cells")));
           })
      .method("Columns",
              [](Worksheet& w, Args& args) {
                const int32_t column = ColumnArgument(Arguments(args, 1).required(0), "Columns");
                return w.range(workbook::Area::Columns(column, column));
              })
      .method("Rows",
              [](Worksheet& w, Args& args) {
                const int32_t row = RowArgument(Arguments(args, 1).required(0), "Rows");
                return w.range(workbook::Area::Rows(row, row));
              })
      .method("Range", [](Worksheet& w, Args& args) { return w.spanOf(args); })
      .method("Paste", [](Worksheet& w, Args& args) {
        Arguments(args, 0);
        w.paste();
        return Value();
      });
}

const Dispatch& Worksheet::dispatchTable() const { return MemberTable<Worksheet>(FillTable); }

}  // namespace quellar::platform::automation::detail
