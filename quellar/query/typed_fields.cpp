#include "quellar/query/typed_fields.h"

#include <cmath>

#include "quellar/client/raw_row.h"
#include "quellar/core/text.h"
#include "quellar/server/server.h"

namespace quellar::query::detail {

FieldRead ReadField(TQuellarQry& query, std::string_view name, std::string_view letters) {
  FieldRead read;
  const Value field(name);
  const int64_t position = query.FieldPos(field);  // reports 9012 itself
  if (position == 0) return read;
  const std::string letter = query.FieldType(Value(static_cast<long long>(position)));
  if (letters.find(letter) == std::string_view::npos) {
    if (auto server = query.oServer.lock()) server->RaiseInternal(kErrFieldTypedRead, Value(std::string(name)));
    return read;
  }
  read.value = query.FieldGet(Value(static_cast<long long>(position)));
  read.ok = true;
  // The typed buffers hold NULL as an empty value of the field's kind; the
  // cells of the row the buffers were read from still tell NULL apart, as
  // long as the field keeps the value it was read with. Buffers that hold no
  // row of the result (a blank row) have no cells to ask.
  const Value key("_" + query.FieldName(Value(static_cast<long long>(position))));
  const Value* old = query.hOldRow.hash() ? query.hOldRow.hash()->find(key) : nullptr;
  const bool unchanged = old != nullptr && read.value.exactEquals(*old);
  if (unchanged) {
    read.null = query.CellIsNull(static_cast<size_t>(position - 1));
    if (!read.null && (letter == "C" || letter == "M")) read.cell = query.CellText(static_cast<size_t>(position - 1));
  }
  return read;
}

std::string ExactText(const Value& number) {
  const Number& n = number.number();
  return n.exactDigits().empty() ? n.plain() : n.exactDigits();
}

std::optional<WholeNumber> WholeOf(const Number& number) {
  WholeNumber whole;
  if (number.isInteger()) {
    const int64_t value = number.asInt();
    whole.negative = value < 0;
    whole.magnitude = whole.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return whole;
  }
  const std::string& digits = number.exactDigits();
  if (digits.empty()) {
    const double value = number.asDouble();
    // 2^64 is the first magnitude beyond 64 bits; every double below it that
    // has no fraction converts exactly.
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 0x1p64) return std::nullopt;
    whole.negative = std::signbit(value);
    whole.magnitude = static_cast<uint64_t>(std::fabs(value));
    return whole;
  }
  // Exact digits: an optional "-", integer digits and, after a point, a
  // fraction that must be all zeros.
  std::string_view text = digits;
  whole.negative = text.starts_with('-');
  if (whole.negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  if (point != std::string_view::npos) {
    if (text.find_first_not_of('0', point + 1) != std::string_view::npos) return std::nullopt;
    text = text.substr(0, point);
  }
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (__builtin_mul_overflow(whole.magnitude, 10u, &whole.magnitude) ||
        __builtin_add_overflow(whole.magnitude, digit, &whole.magnitude))
      return std::nullopt;
  }
  return whole;
}

void RefuseValue(TQuellarQry& query, std::string_view name, const Value& value, std::string_view type) {
  auto server = query.oServer.lock();
  if (!server) return;
  const std::string extra =
      std::string(name) + ": " + AllTrim(value.number().str()) + " does not fit in " + std::string(type);
  server->RaiseInternal(kErrFieldTypedRead, Value(extra));
}

std::string IntegerTypeName(bool isSigned, size_t bits) {
  return (isSigned ? "int" : "uint") + std::to_string(bits) + "_t";
}

}  // namespace quellar::query::detail
