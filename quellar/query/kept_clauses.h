// The clauses of a SELECT statement that the clause model keeps as they were
// written and puts back in their places whenever it rebuilds the statement:
// an INTO, a WINDOW clause and a lock clause, which no clause change
// replaces.
#pragma once

#include <string>

namespace quellar {

/// Each text is the whole clause with its keywords as the statement wrote
/// them ("INTO @total", "WINDOW w AS (ORDER BY id)", "FOR UPDATE NOWAIT"),
/// empty when the statement has none there. A statement holds one INTO at
/// most, in one of its three places.
struct KeptClauses {
  std::string intoBeforeFrom{};  ///< INTO right after the column list
  std::string window{};          ///< WINDOW, between HAVING and ORDER BY
  std::string intoBeforeLock{};  ///< INTO after LIMIT, before a lock clause
  /// FOR UPDATE, FOR SHARE or LOCK IN SHARE MODE, with NOWAIT, SKIP LOCKED
  /// or WAIT n: the statement's last clause but for an INTO after it
  std::string lock{};
  std::string intoAfterLock{};  ///< INTO after the lock clause
  bool operator==(const KeptClauses&) const = default;
};

}  // namespace quellar
