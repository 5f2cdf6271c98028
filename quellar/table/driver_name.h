// The one table variant this layer writes: a dBase III table with a DBT memo
// file, no index.
#pragma once

#include <string_view>

namespace quellar::table {

inline constexpr const char* kDefaultDriver = "DBFNTX";

/// Whether `driver` names the variant; compared in capitals, and an empty
/// name means the default.
bool IsKnownDriver(std::string_view driver);

}  // namespace quellar::table
