/*
 * Turns member calls on a rectangle of cells into reads and writes of the sheet that the workbook
 * state holds. Assigned content goes through setEach, which converts the value once and then
 * stores it in every cell, while formats go through set or straight to the sheet. Reads look only
 * at the top left cell and convert what it holds with one of two visitors, ValueOf or FormulaOf.
 * Formulas and number formats are kept in their English form, so the local members translate on
 * the way in and on the way out.
 */
#include "quellar/platform/automation/detail/range.h"

#include <charconv>
#include <cmath>

#include "quellar/core/text.h"
#include "quellar/platform/automation/detail/arguments.h"
#include "quellar/platform/automation/detail/border.h"
#include "quellar/platform/automation/detail/entry_typing.h"
#include "quellar/platform/automation/detail/font.h"
#include "quellar/platform/automation/detail/local_forms.h"

namespace quellar::platform::automation::detail {
namespace {

// The widest column accepted, itself included; the refusal text of ColumnWidth spells the number
// out again, so both must change together.
constexpr double kMaxColumnWidth = 255;
constexpr const char* kGeneral = "General";

// The shortest text that reads back as the same double.
std::string NumberText(double n) {
  // The longest such text, for instance -2.2250738585072014e-308, has 24 characters, so the
  // conversion cannot run out of room and its error is not checked.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, n);
  return std::string(buffer, end);
}

// Going through the shortest text hands over 0.1 as those digits and not as the long binary
// expansion of the double.
Value NumberValue(double n) { return Value(Number::FromText(NumberText(n), true)); }

std::string IsoText(const Date& d) { return d.display("yyyy-mm-dd"); }

// The content that assigning `v` to a cell stores.
workbook::CellContent EntryOf(const Value& v, const Conventions& conventions, const workbook::EntryPlace& place) {
  switch (v.kind()) {
    case Kind::kNil:
      return std::monostate{};
    case Kind::kText:
      return TypeEntry(v.text(), conventions, place);
    case Kind::kNumber: {
      const double n = v.asDouble();
      // Infinity and NaN are refused here, before setEach has stored anything.
      if (!std::isfinite(n)) {
        Decline(std::string(place.member) + ": cell " + workbook::CellName(place.row, place.column) + ": the number " +
                NumberText(n) + " is not finite; a cell holds only finite numbers");
      }
      return n;
    }
    case Kind::kDate:
      // An empty date clears the cell just as NIL does.
      if (v.date().isEmpty()) return std::monostate{};
      // Typing the ISO text leaves the year limits to TypeEntry: 1900-01-01 becomes a date,
      // 1899-12-31 stays text.
      return TypeEntry(IsoText(v.date()), conventions, place);
    case Kind::kLogical:
      return v.logical();
    default:
      Refuse(Result::kTypeMismatch);
  }
}

// Needs one overload for each alternative of the cell content, or std::visit does not compile.
struct ValueOf {
  Value operator()(std::monostate) const { return Value(); }
  Value operator()(double n) const { return NumberValue(n); }
  Value operator()(const std::string& s) const { return Value(s); }
  Value operator()(bool b) const { return Value(b); }
  Value operator()(const Date& d) const { return Value(d); }
  Value operator()(const workbook::Formula&) const { return Value(); }
};

// A cell as its Formula member shows it: the formula, or the constant written
// under the given conventions.
struct FormulaOf {
  const Conventions& conventions;
  bool local;
  std::string operator()(std::monostate) const { return ""; }
  // The number's text has at most one ".", so with a decimal comma 1.5 is shown as 1,5.
  std::string operator()(double n) const { return Replace(NumberText(n), ".", conventions.separators.decimal); }
  std::string operator()(const std::string& s) const { return s; }
  std::string operator()(bool b) const { return b ? conventions.words.trueWord : conventions.words.falseWord; }
  std::string operator()(const Date& d) const { return IsoText(d); }
  std::string operator()(const workbook::Formula& f) const {
    return local ? FormulaToLocal(f.text, conventions) : f.text;
  }
};

}  // namespace

// Any refusal comes while the content is being worked out, ahead of the storing loop, so a refused
// value leaves the whole range as it was. Refusals name the first cell, whatever the size of the
// range.
void Range::setEach(Entry entry, const Value& v) {
  const char* member = entry == Entry::kValue ? "Value" : entry == Entry::kFormula ? "Formula" : "FormulaLocal";
  // Value and FormulaLocal both read entries by the user's conventions; with a decimal comma the
  // text 1,5 is a number for them, but not for Formula.
  const Conventions& conventions = entry == Entry::kFormula ? EnglishConventions() : app_->conventions;
  const workbook::EntryPlace place{member, area_.top, area_.left};
  // The content is worked out once, at the first cell, and stored in every cell.
  workbook::CellContent content;
  // Value is left out on purpose: through it a text such as =A1 goes to TypeEntry and stays text.
  if (entry != Entry::kValue && v.isText() && v.text().starts_with("=")) {
    std::string text = workbook::CellText(v.text(), place);
    if (entry == Entry::kFormulaLocal) text = FormulaFromLocal(text, conventions);
    content = workbook::Formula{std::move(text)};
  } else {
    content = EntryOf(v, conventions, place);
  }
  for (int32_t row = area_.top; row <= area_.bottom; ++row) {
    for (int32_t column = area_.left; column <= area_.right; ++column) sheet().setContent(row, column, content);
  }
}

void Range::set(workbook::Attribute a, workbook::AttributeValue value) {
  sheet().apply(area_, a, [&](const auto&) { return value; });
}

Value Range::formulaText(bool local) const {
  const workbook::Cell* cell = first();
  // A cell the sheet does not hold gives an empty text here, whereas Value gives NIL for it.
  if (cell == nullptr) return Value("");
  return Value(std::visit(FormulaOf{local ? app_->conventions : EnglishConventions(), local}, cell->content));
}

void Range::select() {
  // The last workbook in the list is the active one. The emptiness test has to come first, because
  // back() on an empty vector is undefined.
  if (app_->workbooks.empty() || app_->workbooks.back() != book_) {
    Decline("Select: the range is not on the active sheet");
  }
  sheet().selection = area_;
}

void Range::FillTable(DispatchBuilder<Range>& b) {
  b.property(
       "Value",
       [](Range& r) {
         const workbook::Cell* cell = r.first();
         return cell == nullptr ? Value() : std::visit(ValueOf{}, cell->content);
       },
       [](Range& r, const Value& v) { r.setEach(Entry::kValue, v); })
      .property(
          "Formula", [](Range& r) { return r.formulaText(false); },
          [](Range& r, const Value& v) { r.setEach(Entry::kFormula, v); })
      .property(
          "FormulaLocal", [](Range& r) { return r.formulaText(true); },
          [](Range& r, const Value& v) { r.setEach(Entry::kFormulaLocal, v); })
      .property(
          "NumberFormat",
          [](Range& r) {
            const auto& format = r.attribute(workbook::Attribute::kNumberFormat);
            return Value(format ? std::get<std::string>(*format) : kGeneral);
          },
          [](Range& r, const Value& v) { r.set(workbook::Attribute::kNumberFormat, AsText(v)); })
      .property(
          "NumberFormatLocal",
          [](Range& r) {
            const auto& format = r.attribute(workbook::Attribute::kNumberFormat);
            return Value(NumberFormatToLocal(format ? std::get<std::string>(*format) : kGeneral, r.app_->conventions));
          },
          [](Range& r, const Value& v) {
            r.set(workbook::Attribute::kNumberFormat, NumberFormatFromLocal(AsText(v), r.app_->conventions));
          })
      .property(
          "HorizontalAlignment",
          [](Range& r) {
            const auto& alignment = r.attribute(workbook::Attribute::kHorizontalAlignment);
            return Value(alignment ? std::get<int>(*alignment) : workbook::kAlignGeneral);
          },
          [](Range& r, const Value& v) {
            const int64_t alignment = AsWhole(v);
            // Checked while still 64 bits wide, so that a huge number cannot be narrowed into a
            // valid alignment.
            if (!workbook::IsAlignment(alignment)) {
              Decline("HorizontalAlignment: " + std::to_string(alignment) + " is not an alignment");
            }
            r.set(workbook::Attribute::kHorizontalAlignment, static_cast<int>(alignment));
          })
      .property(
          "WrapText",
          [](Range& r) {
            const auto& wrap = r.attribute(workbook::Attribute::kWrapText);
            return Value(wrap && std::get<bool>(*wrap));
          },
          [](Range& r, const Value& v) { r.set(workbook::Attribute::kWrapText, AsLogical(v)); })
      .property(
          "ColumnWidth", [](Range& r) { return Value::Real(r.sheet().width(r.area_.left), 2); },
          [](Range& r, const Value& v) {
            const double width = AsNumber(v);
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(width >= 0 && width <= kMaxColumnWidth)) {
              Decline("ColumnWidth: " + NumberText(width) + " is outside the widths 0 to 255");
            }
            r.sheet().setWidth(r.area_.left, r.area_.right, width);
          })
      .property("Font", [](Range& r) { return Value(std::make_shared<Font>(r.app_, r.book_, r.area_)); })
      .method("Borders",
              [](Range& r, Args& args) {
                const int64_t edge = AsWhole(Arguments(args, 1).required(0));
                // The range test makes the cast to Edge below valid; 6 and 11 are refused.
                if (edge < workbook::kEdgeLeft || edge > workbook::kEdgeRight) {
                  Decline("Borders: " + std::to_string(edge) +
                          " is none of the edges 7 (left), 8 (top), 9 (bottom) and 10 (right)");
                }
                return Value(std::make_shared<Border>(r.app_, r.book_, r.area_, static_cast<workbook::Edge>(edge)));
              })
      .method("Select",
              [](Range& r, Args& args) {
                // The object is built only for the argument check in its constructor.
                Arguments(args, 0);
                r.select();
                return Value(true);
              })
      .method("Address", [](Range& r, Args& args) {
        const Arguments arguments(args, 2);
        // An omitted argument means absolute, and args is indexed only where one was given. With
        // (true, false) the area B2:B11 reads B$2:B$11.
        const bool rowAbsolute = !arguments.given(0) || AsLogical(args[0]);
        const bool columnAbsolute = !arguments.given(1) || AsLogical(args[1]);
        return Value(workbook::AddressText(r.area_, rowAbsolute, columnAbsolute));
      });
}

const Dispatch& Range::dispatchTable() const { return MemberTable<Range>(FillTable); }

}  // namespace quellar::platform::automation::detail
