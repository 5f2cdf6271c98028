// What the values of a table's fields show where the descriptors alone do
// not decide a column type: the sign and digits of numbers, the characters
// of texts and whether text memos fit TEXT. One pass over the records,
// made only when a column needs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/character_sets.h"

namespace quellar::importing::detail {

/// What is measured of a column's values.
enum class Measure : uint8_t {
  kNone,        ///< nothing: its descriptor decides its type
  kNumber,      ///< the signs and digits of its numbers
  kCharacters,  ///< the characters of its texts
};

/// What the values of one column show.
struct ColumnSurvey {
  bool negative = false;              ///< a number carries a minus sign
  unsigned integerDigits = 0;         ///< the most digits before the point, leading zeros not counted
  bool irregular = false;             ///< a number with a plus sign or an exponent, or a point in an integer field
  bool beyondBigint = false;          ///< an integer lies beyond BIGINT
  bool beyondUnsignedBigint = false;  ///< an integer lies beyond BIGINT UNSIGNED, or below 0
  uint64_t characters = 0;            ///< the most characters of a text
};

struct SurveyPlan {
  std::vector<Measure> measures;        ///< one per column of the reader
  std::vector<size_t> textMemoColumns;  ///< the text memo columns
  /// The most bytes of a memo text a TEXT column holds once converted; the
  /// memo file's size decides it alone when that is not larger.
  uint64_t textRoom = 0;
  /// The encoding of the file's texts, in which characters are counted.
  const Encoding* textEncoding = nullptr;
  bool includeDeleted = false;  ///< deleted records are measured too
};

struct TableSurvey {
  std::vector<ColumnSurvey> columns;  ///< one per column of the reader
  bool memoTextsFitText = true;       ///< every text memo fits TEXT
};

/// Surveys the table file `file` by `plan`, reading its records only when
/// a column is measured or the memo file may hold a text beyond TEXT. None
/// when the file could not be read, which the reader raised.
std::optional<TableSurvey> SurveyTable(const std::string& file, const SurveyPlan& plan);

}  // namespace quellar::importing::detail
