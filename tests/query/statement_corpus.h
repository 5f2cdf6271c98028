// A corpus of statements from plain to awkward, each with the clause parts
// that splitting gives and the statement that the join rebuilds, and the
// tables they run over.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quellar/query/query.h"

namespace quellar::test {

using Texts = std::vector<std::string>;

/// The clause model of a query object, as plain texts, with the clauses it
/// keeps as written.
struct Model {
  Texts columns{}, tables{};
  std::string where{}, group{}, having{}, order{}, limit{};
  KeptClauses kept{};
  bool operator==(const Model&) const = default;
};
void PrintTo(const Model& m, std::ostream* os);
Model ModelOf(const TQuellarQry& q);

/// Which reading of a backslash inside quoted texts a statement is meant for.
enum class Reading { kEither, kBackslashEscapes, kNoBackslashEscapes };

/// What Refresh does with the statement.
enum class Refreshed {
  kSameRows,      ///< the rebuilt statement returns the original's rows
  kWithoutLimit,  ///< the LIMIT rule drops the limit: the rows of `sameRowsAs`
  kNotHeld,       ///< the model cannot hold it: it runs again as it is
};

struct CorpusStatement {
  const char* statement;
  Model model;          ///< after splitting into an empty model
  const char* rebuilt;  ///< Refresh's statement, with case sensitivity on
  Reading reading = Reading::kEither;
  Refreshed refreshed = Refreshed::kSameRows;
  const char* sameRowsAs = nullptr;  ///< for kWithoutLimit
  /// Refresh's statement with case sensitivity off, where the join
  /// lower-cases a bare column name; null when it is `rebuilt`.
  const char* rebuiltCaseInsensitive = nullptr;
};

/// The statement Refresh rebuilds under the case setting.
const char* RebuiltText(const CorpusStatement& c, bool caseSensitive);

/// Statements that run on the corpus tables.
const std::vector<CorpusStatement>& StatementCorpus();

/// Statements the server refuses, which the model cannot hold either.
const std::vector<CorpusStatement>& RefusedStatements();

/// The statements that make and fill the corpus tables, written to read the
/// same in both SQL modes.
const std::vector<std::string>& CorpusTables();

}  // namespace quellar::test
