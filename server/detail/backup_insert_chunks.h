// A dump's insert statement cut into statements that each fit the server's
// packet limit, so that a table of any size restores.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quellar::backup_detail {

/// Hands `send` the statement "INSERT INTO t (a,b) VALUES (..),(..),..." as
/// statements of at most `budget` bytes each, cut between row groups, each
/// one the part before the first group followed by whole groups. A statement
/// within the budget, one whose row groups cannot be told apart, and a single
/// group longer than the budget go as they are (the server then refuses them
/// and says so).
void ForEachInsertChunk(std::string_view statement, size_t budget, const std::function<void(const std::string&)>& send);

}  // namespace quellar::backup_detail
