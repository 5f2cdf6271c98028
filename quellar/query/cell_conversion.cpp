// Cells and stored values typed by their column's type letter: padded texts,
// numbers, dates and logicals. The raw cells of a row and VerifyValue meet
// here, so both type a value the same way.
#include <algorithm>
#include <cstdint>

#include "quellar/client/raw_row.h"
#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/column.h"
#include "quellar/query/query.h"

namespace quellar {
namespace {

// Through the text form, so that the number has the width and exact digits
// of any other number read from the server.
Number NumberFromBits(std::string_view bytes) { return Number::FromText(BitCellDigits(bytes)); }

std::string Padded(std::string_view text, size_t width) {
  std::string out;
  out.reserve(std::max(text.size(), width));
  out.append(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// The number a numeric column's text reads as (FLOAT and DOUBLE with their
// exponent).
Number CellNumber(const Column& c, std::string_view text) {
  return Number::FromText(text, c.rule == CellRule::kNumberExponent);
}

// The value of a column for NIL: made from the column's default text.
Value NilValue(const Column& c, size_t width) {
  switch (c.rule) {
    case CellRule::kLogical:
    case CellRule::kLogicalBits:
      return Value(c.defaultText == "1");
    case CellRule::kNumber:
    case CellRule::kNumberBits:
    case CellRule::kNumberExponent:
      return Value(CellNumber(c, c.defaultText));
    case CellRule::kDate:
      return SQLDATE2CLIP(std::string_view(c.defaultText));
    case CellRule::kMemo:
      return Value("");
    case CellRule::kText:
      return Value(PadR(c.defaultText, width));
    case CellRule::kNone:
      break;
  }
  return Value();
}

// The numeric value of a value that is neither NIL nor text.
bool NonZero(const Value& v) { return v.isNumber() && !v.number().isZero(); }

}  // namespace

Value TypedFromText(const Column& c, std::string_view text, size_t width) {
  switch (c.rule) {
    case CellRule::kLogical:
      return Value(!Number::FromText(text).isZero());
    case CellRule::kLogicalBits:
      return Value(BitCellValue(text) != 0);
    case CellRule::kNumber:
    case CellRule::kNumberExponent:
      return Value(CellNumber(c, text));
    case CellRule::kNumberBits:
      return Value(NumberFromBits(text));
    case CellRule::kDate:
      return IsEmptyText(text) ? NilValue(c, width) : SQLDATE2CLIP(text);
    case CellRule::kMemo:
      return Value(text);
    case CellRule::kText:
      return Value(Padded(text, width));
    case CellRule::kNone:
      break;
  }
  return Value();
}

// Row after row, the entries of the row buffers hold texts of about the same
// length, so filling them in place allocates nothing.
void AssignTypedFromText(Value& target, const Column& c, std::string_view text, size_t width) {
  if (c.rule == CellRule::kNumber || c.rule == CellRule::kNumberExponent) {
    target.mutableNumber() = CellNumber(c, text);
    return;
  }
  if (c.rule != CellRule::kText && c.rule != CellRule::kMemo) {
    target = TypedFromText(c, text, width);
    return;
  }
  std::string& bytes = target.mutableText();
  bytes.assign(text);
  if (c.rule == CellRule::kText && bytes.size() < width) bytes.append(width - bytes.size(), ' ');
}

Value TypedFromValue(const Column& c, const Value& v, size_t width) {
  if (v.isNil()) return NilValue(c, width);
  if (v.isText() && c.rule != CellRule::kMemo) {
    // A text of the field's length or longer is already typed: no copy to pad.
    if (c.rule == CellRule::kText && v.text().size() >= width) return v;
    return TypedFromText(c, v.text(), width);
  }
  switch (c.rule) {
    case CellRule::kLogical:
    case CellRule::kLogicalBits:
      return v.isLogical() ? v : Value(NonZero(v));
    case CellRule::kNumber:
    case CellRule::kNumberExponent:
    case CellRule::kNumberBits:
      return v.isNumber() ? v : Value(0);
    case CellRule::kDate:
      return v.empty() ? NilValue(c, width) : v;
    case CellRule::kMemo:
    case CellRule::kText:
      return v;
    case CellRule::kNone:
      break;
  }
  return Value();
}

Value TQuellarQry::Typed(const Column& column, const Value& value) const {
  return TypedFromValue(column, value, PaddingWidth(column, Q_SETPADRIGHT()));
}

Value TQuellarQry::VerifyValue(const Value& position, const Value& value) {
  const Column* column = ColumnAt(position.asInt());
  return column ? Typed(*column, value) : Value();
}

Value VERIFYVALUE(const Value& query, const Value& position, const Value& value) {
  auto q = query.as<TQuellarQry>();
  return q ? q->VerifyValue(position, value) : Value();
}

}  // namespace quellar
