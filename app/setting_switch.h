// The words a switch of connect.ini takes for yes and for no, in any case:
// one list for every section, so that a file means the same everywhere.
#pragma once

#include <optional>
#include <string_view>

namespace quellar::app {

/// True for yes, y, true, t, .t., on and 1; false for no, n, false, f, .f.,
/// off and 0; nothing for any other text.
std::optional<bool> SwitchValue(std::string_view text);

}  // namespace quellar::app
