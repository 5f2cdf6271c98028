/*
 * Bold is read from and written to the sheet itself, so a Font holds only its area.
 */
#include "quellar/platform/automation/detail/font.h"

#include "quellar/platform/automation/detail/arguments.h"

namespace quellar::platform::automation::detail {

void Font::FillTable(DispatchBuilder<Font>& b) {
  b.property(
      "Bold",
      [](Font& f) {
        // A cell where bold was never set gives an empty optional, which reads as false; the test
        // must precede std::get.
        const auto& bold = f.book_->sheet.attribute(f.area_.top, f.area_.left, workbook::Attribute::kBold);
        return Value(bold && std::get<bool>(*bold));
      },
      [](Font& f, const Value& v) {
        const bool bold = AsLogical(v);
        f.book_->sheet.apply(f.area_, workbook::Attribute::kBold, [&](const auto&) { return bold; });
      });
}

const Dispatch& Font::dispatchTable() const { return MemberTable<Font>(FillTable); }

}  // namespace quellar::platform::automation::detail
