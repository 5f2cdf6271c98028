// Where an export's texts come from: the character set of the query's
// connection, in which every text column's cells arrive, and which columns
// hold texts rather than bytes of no character set.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quellar/core/character_sets.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {

struct SourceTexts {
  /// The connection's set as the server names it; "" without a connection.
  std::string setName;
  /// That set; null when this library cannot convert its texts.
  const CharacterSet* set = nullptr;
  /// Per field of the query's result (0-based): whether its cells are
  /// texts of the set; binary strings, numbers and dates are not.
  std::vector<bool> textFields;

  bool isText(size_t field) const { return field < textFields.size() && textFields[field]; }
};

/// The source of the query's texts, read from its server's connection and
/// its stored result. Without either, the set is taken as utf8mb4 (the
/// client's default) and no field as text.
SourceTexts SourceTextsOf(const TQuellarQry& query);

}  // namespace quellar::exporting::detail
