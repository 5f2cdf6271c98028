// Column names placed in the statements a query builds for its writes.
#pragma once

#include <string>
#include <string_view>

namespace quellar::query::detail {

/// `name` as it can stand in a statement: unchanged when it is a plain
/// identifier, else in backquotes (a backquote inside doubled). A name needs
/// them when it is a reserved word, holds a byte other than ASCII letters,
/// digits, "_", "$" and bytes above 127, or could be read as a number.
std::string SqlName(std::string_view name);

}  // namespace quellar::query::detail
