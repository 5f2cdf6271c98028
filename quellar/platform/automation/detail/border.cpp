/*
 * Reads and changes the line along one edge of an area. The constructor reduces the area to the
 * cells on that edge and picks the attribute for their side; both stay fixed afterwards. Reads
 * look at the first of those cells, while assignments go through change(), which edits the
 * existing line instead of replacing it.
 */
#include "quellar/platform/automation/detail/border.h"

#include "quellar/platform/automation/detail/arguments.h"

namespace quellar::platform::automation::detail {
namespace {

// Areas are top, left, bottom, right: for {2, 2, 5, 4} the left edge is {2, 2, 5, 2} and the
// bottom edge {5, 2, 5, 4}. Any other edge value keeps the whole area.
workbook::Area EdgeCells(const workbook::Area& a, workbook::Edge edge) {
  switch (edge) {
    case workbook::kEdgeLeft:
      return {a.top, a.left, a.bottom, a.left};
    case workbook::kEdgeTop:
      return {a.top, a.left, a.top, a.right};
    case workbook::kEdgeBottom:
      return {a.bottom, a.left, a.bottom, a.right};
    case workbook::kEdgeRight:
      return {a.top, a.right, a.bottom, a.right};
  }
  return a;
}

// A cell without the attribute counts as having a default BorderLine, so callers need no separate
// case for it.
workbook::BorderLine LineOf(const std::optional<workbook::AttributeValue>& v) {
  return v ? std::get<workbook::BorderLine>(*v) : workbook::BorderLine{};
}

}  // namespace

Border::Border(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, const workbook::Area& area,
               workbook::Edge edge)
    : AutomationObject(std::move(app), std::move(book)),
      cells_(EdgeCells(area, edge)),
      side_(workbook::BorderAttribute(edge)) {}

workbook::BorderLine Border::line() const { return LineOf(book_->sheet.attribute(cells_.top, cells_.left, side_)); }

void Border::change(const std::function<workbook::BorderLine(workbook::BorderLine)>& how) {
  // `how` gets the current line and returns the new one, so the part it leaves alone survives.
  book_->sheet.apply(cells_, side_, [&](const auto& current) { return how(LineOf(current)); });
}

void Border::FillTable(DispatchBuilder<Border>& b) {
  b.property(
       "LineStyle", [](Border& b) { return Value(b.line().lineStyle); },
       [](Border& b, const Value& v) {
         const int64_t style = AsWhole(v);
         // Checked at 64 bits, before the cast to int could cut a large number down to a valid
         // style.
         if (!workbook::IsLineStyle(style)) Decline("LineStyle: " + std::to_string(style) + " is not a line style");
         b.change([&](workbook::BorderLine line) {
           line.lineStyle = static_cast<int>(style);
           return line;
         });
       })
      .property(
          "Weight", [](Border& b) { return Value(b.line().weight); },
          [](Border& b, const Value& v) {
            const int64_t weight = AsWhole(v);
            if (!workbook::IsLineWeight(weight)) Decline("Weight: " + std::to_string(weight) + " is not a line weight");
            b.change([&](workbook::BorderLine line) {
              // Without this a weight set on an edge with no line would be stored but draw
              // nothing.
              if (line.lineStyle == workbook::kLineNone) line.lineStyle = workbook::kLineContinuous;
              line.weight = static_cast<int>(weight);
              return line;
            });
          });
}

const Dispatch& Border::dispatchTable() const { return MemberTable<Border>(FillTable); }

}  // namespace quellar::platform::automation::detail
