// Typed access to the current row's fields from C++: Get<T>(name) gives the
// field's value as T, and SQL NULL as an empty std::optional. The dynamic
// access (FieldGet, field names as members) is unchanged beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/date.h"
#include "core/value.h"
#include "query/query.h"

namespace quellar {
inline namespace query {

/// A number exactly as the server sent it ("12345678901234567890.25"), for
/// DECIMAL and BIGINT UNSIGNED columns whose digits a double would lose.
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

namespace detail {

/// What a typed read found: the field's value, whether its cell is SQL NULL,
/// and whether the read may go on (false after a report).
struct FieldRead {
  Value value;
  bool null = false;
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

}  // namespace detail

/// The named field of the current row as T: an integer type or double for
/// N fields, Decimal for the exact digits of an N field, std::string for C
/// and M fields (padded as the query holds them while Q_SETPADRIGHT is on),
/// Date for D fields, bool for L fields. Empty for SQL NULL in a row as
/// read; a field changed with FieldPut reads as its new value. Empty too,
/// after a report, for a name that is no field (9012) or a field whose type
/// letter T does not take (9035).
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
  const detail::FieldRead read = detail::ReadField(query, name, letters);
  if (!read.ok || read.null) return std::nullopt;
  if constexpr (kInteger) {
    return static_cast<T>(read.value.asInt());
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(read.value.asDouble());
  } else if constexpr (std::is_same_v<T, Decimal>) {
    return Decimal{detail::ExactText(read.value)};
  } else if constexpr (std::is_same_v<T, bool>) {
    return read.value.logical();
  } else if constexpr (std::is_same_v<T, Date>) {
    return read.value.date();
  } else {
    return read.value.text();
  }
}

}  // namespace query
}  // namespace quellar
