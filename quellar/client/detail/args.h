// How the client calls read their Value arguments. Internal to client/.
#pragma once

#include <cstdint>

#include "quellar/core/value.h"

namespace quellar::client::detail {

/// Text arguments reach the library as a null pointer when they are no text.
inline const char* TextOrNull(const Value& v) { return v.isText() ? v.text().c_str() : nullptr; }

/// Ports, flags, statement lengths, offsets and cell counts are read as
/// 32-bit integers; a value that is no number reads as 0.
inline int32_t Int32(const Value& v) { return v.isNumber() ? static_cast<int32_t>(v.asInt()) : 0; }

}  // namespace quellar::client::detail
