// The routines active at a point of the program, innermost first, as the
// unhandled-error report lists them after "Called from ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellar::app {

/// One line per active routine below the error path: the routine that raised
/// the error first, `main` last. A routine reads as its name without argument
/// lists, followed by its source file and line when the program carries them
/// ("quellar::app::ConnectTo (connect_to.cpp:31)"). Frames of the standard
/// library's own templates (std::function's call machinery and the like) are
/// left out.
std::vector<std::string> CallChain();

/// A demangled routine name without its argument lists and the qualifiers
/// behind them: "quellar::Value::get(quellar::Value const&) const" reads
/// "quellar::Value::get", and "{lambda(std::vector<int>&)#2}" reads
/// "{lambda#2}".
std::string RoutineName(std::string_view demangled);

}  // namespace quellar::app
