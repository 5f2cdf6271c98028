/*
 * Reads and writes one edge of a range as a line attribute of the cells along that edge. The
 * constructor narrows the range to this strip and picks the attribute for the side. Getters look
 * at the strip's first cell, while setters check the number and then hand the sheet a function
 * from the current line to the new one.
 */
#include "platform/automation/border.h"

#include "platform/automation/detail/arguments.h"

namespace quellar::platform::automation {
namespace {

// For B2:D5, {2, 2, 5, 4}, the bottom edge is {5, 2, 5, 4}, the cells B5:D5.
detail::Area EdgeCells(const detail::Area& a, detail::Edge edge) {
  switch (edge) {
    case detail::kEdgeLeft:
      return {a.top, a.left, a.bottom, a.left};
    case detail::kEdgeTop:
      return {a.top, a.left, a.top, a.right};
    case detail::kEdgeBottom:
      return {a.bottom, a.left, a.bottom, a.right};
    case detail::kEdgeRight:
      return {a.top, a.right, a.bottom, a.right};
  }
  return a;
}

// An attribute that was never set reads as a default line.
detail::BorderLine LineOf(const std::optional<detail::AttributeValue>& v) {
  return v ? std::get<detail::BorderLine>(*v) : detail::BorderLine{};
}

}  // namespace

Border::Border(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::WorkbookState> book,
               const detail::Area& area, detail::Edge edge)
    : AutomationObject(std::move(app), std::move(book)),
      cells_(EdgeCells(area, edge)),
      side_(detail::BorderAttribute(edge)) {}

detail::BorderLine Border::line() const { return LineOf(book_->sheet.attribute(cells_.top, cells_.left, side_)); }

// Style and weight share one stored line, so the change is passed as a function: each setter
// replaces its own field and keeps the other.
void Border::change(const std::function<detail::BorderLine(detail::BorderLine)>& how) {
  book_->sheet.apply(cells_, side_, [&](const auto& current) { return how(LineOf(current)); });
}

Dispatch Border::BuildTable() {
  Dispatch d;
  detail::Members<Border>(d)
      .property(
          "LineStyle", [](Border& b) { return Value(b.line().lineStyle); },
          [](Border& b, const Value& v) {
            const int64_t style = detail::AsWhole(v);
            // Checked before the change, so a declined number leaves the cells as they were.
            if (!detail::IsLineStyle(style))
              detail::Decline("LineStyle: " + std::to_string(style) + " is not a line style");
            b.change([&](detail::BorderLine line) {
              line.lineStyle = static_cast<int>(style);
              return line;
            });
          })
      .property(
          "Weight", [](Border& b) { return Value(b.line().weight); },
          [](Border& b, const Value& v) {
            const int64_t weight = detail::AsWhole(v);
            if (!detail::IsLineWeight(weight))
              detail::Decline("Weight: " + std::to_string(weight) + " is not a line weight");
            b.change([&](detail::BorderLine line) {
              // A weight given to an edge without a line also makes it continuous; an edge that
              // already has a style keeps it.
              if (line.lineStyle == detail::kLineNone) line.lineStyle = detail::kLineContinuous;
              line.weight = static_cast<int>(weight);
              return line;
            });
          });
  return d;
}

const Dispatch& Border::dispatchTable() const {
  static const Dispatch table = BuildTable();
  return table;
}

}  // namespace quellar::platform::automation
