// Typed access to the current row's fields from C++: Get<T>(name) gives the
// field's value as T, and SQL NULL as an empty std::optional. The dynamic
// access (FieldGet, field names as members) is unchanged beside it.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "quellar/core/date.h"
#include "quellar/core/value.h"
#include "quellar/query/query.h"

namespace quellar {

/// A number exactly as the server sent it ("12345678901234567890.25"), for
/// DECIMAL and BIGINT UNSIGNED columns whose digits a double would lose.
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

namespace query::detail {

/// What a typed read found: the field's value, whether its cell is SQL NULL,
/// the cell as the server sent it while the field keeps the value it was
/// read with, and whether the read may go on (false after a report).
struct FieldRead {
  Value value;
  bool null = false;
  std::optional<std::string> cell;
  bool ok = false;
};

/// Reads the named field of the current row for a C++ type that takes the
/// type letters in `letters` ("N", "CM", ...). A name that is no field
/// reports 9012, a field of another type letter 9035 (extra text: the
/// name), through the query's server object.
FieldRead ReadField(TQuellarQry& query, std::string_view name, std::string_view letters);

/// A number's exact digits when it has them (as read from the server, or
/// made from text), else its text with its decimals.
std::string ExactText(const Value& number);

/// A whole number as its sign and magnitude.
struct WholeNumber {
  bool negative = false;
  uint64_t magnitude = 0;
};

/// The number as a whole number, or none when it has a fraction, is not
/// finite or lies beyond 64 bits of magnitude. Exact digits count digit by
/// digit ("5.00" is whole, "18446744073709551616" is not 64 bits).
std::optional<WholeNumber> WholeOf(const Number& number);

/// Reports 9035 for a value that `type` cannot hold (extra text: "name:
/// value does not fit in type").
void RefuseValue(TQuellarQry& query, std::string_view name, const Value& value, std::string_view type);

/// The name the reports give an integer type: int8_t to uint64_t by its width.
std::string IntegerTypeName(bool isSigned, size_t bits);

/// The whole number as T, or none when it lies outside T's range.
template <class T>
std::optional<T> IntegerAs(const WholeNumber& whole) {
  using Limits = std::numeric_limits<T>;
  const auto highest = static_cast<uint64_t>(Limits::max());
  if (!whole.negative) {
    if (whole.magnitude > highest) return std::nullopt;
    return static_cast<T>(whole.magnitude);
  }
  if (whole.magnitude == 0) return T{0};
  if (!Limits::is_signed || whole.magnitude > highest + 1) return std::nullopt;
  // The magnitude's negation in two's complement, which T holds exactly.
  return static_cast<T>(static_cast<int64_t>(0 - whole.magnitude));
}

/// The number as the floating type T, or none when it is finite and T has
/// no room for it: beyond T's largest value, or so small that T holds it
/// only as zero. Exact digits are read as T's nearest value.
template <class T>
std::optional<T> FloatingAs(const Number& number) {
  if constexpr (sizeof(T) > sizeof(double)) {
    if (const std::string& digits = number.exactDigits(); !digits.empty()) {
      T value{};
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
      return value;
    }
  }
  const double value = number.asDouble();
  if constexpr (std::numeric_limits<T>::max() < std::numeric_limits<double>::max()) {
    if (std::isfinite(value)) {
      if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
      if (value != 0 && static_cast<T>(value) == 0) return std::nullopt;
    }
  }
  return static_cast<T>(value);
}

}  // namespace query::detail

/// The named field of the current row as T: an integer type or double for
/// N fields, Decimal for the exact digits of an N field, std::string for C
/// and M fields (the text as the server holds it, whatever Q_SETPADRIGHT
/// says: FieldGet pads it), Date for D fields, bool for L fields. Empty for SQL NULL in a row as
/// read; a field changed with FieldPut reads as its new value. Empty too,
/// after a report, for a name that is no field (9012), a field whose type
/// letter T does not take (9035), or a value that T cannot hold (9035): an
/// integer outside T's range or with a fraction for an integer T ("5.00"
/// reads as 5, 1.75 as nothing), a finite number beyond a floating T's
/// range or below its smallest step. A value that T holds reads exactly.
template <class T>
std::optional<T> Get(TQuellarQry& query, std::string_view name) {
  constexpr bool kInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
  static_assert(kInteger || std::is_floating_point_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                    std::is_same_v<T, Date> || std::is_same_v<T, Decimal>,
                "Get<T> takes integers, floating types, bool, std::string, Date and Decimal");
  std::string_view letters;
  if constexpr (kInteger || std::is_floating_point_v<T> || std::is_same_v<T, Decimal>) {
    letters = "N";
  } else if constexpr (std::is_same_v<T, bool>) {
    letters = "L";
  } else if constexpr (std::is_same_v<T, Date>) {
    letters = "D";
  } else {
    letters = "CM";
  }
  const query::detail::FieldRead read = query::detail::ReadField(query, name, letters);
  if (!read.ok || read.null) return std::nullopt;
  if constexpr (kInteger) {
    const std::optional<query::detail::WholeNumber> whole = query::detail::WholeOf(read.value.number());
    std::optional<T> value = whole ? query::detail::IntegerAs<T>(*whole) : std::nullopt;
    if (!value) {
      query::detail::RefuseValue(
          query, name, read.value,
          query::detail::IntegerTypeName(std::is_signed_v<T>,
                                         std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0)));
    }
    return value;
  } else if constexpr (std::is_floating_point_v<T>) {
    std::optional<T> value = query::detail::FloatingAs<T>(read.value.number());
    if (!value) {
      query::detail::RefuseValue(query, name, read.value,
                                 std::is_same_v<T, float>    ? "float"
                                 : std::is_same_v<T, double> ? "double"
                                                             : "long double");
    }
    return value;
  } else if constexpr (std::is_same_v<T, Decimal>) {
    return Decimal{query::detail::ExactText(read.value)};
  } else if constexpr (std::is_same_v<T, bool>) {
    return read.value.logical();
  } else if constexpr (std::is_same_v<T, Date>) {
    return read.value.date();
  } else {
    return read.cell ? *read.cell : read.value.text();
  }
}

}  // namespace quellar
