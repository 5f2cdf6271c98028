// The code page of a DBF export's table and the way its texts get there:
// the page chosen for the worker, or the one of the connection's character
// set, the language-driver byte that names it, the widths of the C fields
// in it, and the conversion of every text of a text column into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/export/detail/text_recoder.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {

class DbfTexts {
 public:
  /// The texts of `query` into the page `chosen`: a page's number, or NIL
  /// for the page of the connection's character set (none, with the texts
  /// as they arrive, when dBase has no page for that set). A number that
  /// names no offered page, a value of another kind, or a connection set
  /// whose texts cannot be converted into the page raises DBCMD/1014
  /// naming it and gives nothing.
  static std::optional<DbfTexts> Plan(const TQuellarQry& query, const Value& chosen);

  /// The header's language-driver byte; 0 for none (UTF-8 texts, or a set
  /// dBase has no page for).
  uint8_t driver() const { return driver_; }

  /// Whether the texts of field `position` (1-based, of the query's
  /// result) change on their way: it holds texts and the page is not the
  /// connection's set itself.
  bool converts(size_t position) const { return recoder_ && recoder_->converts(position); }

  /// The C width of a text field whose descriptor gives `length` bytes of
  /// the connection's set: as many characters as the column holds, each as
  /// wide as the page's widest. The length itself for fields that do not
  /// change and for the other fields.
  int64_t width(size_t position, int64_t length) const;

  /// Converts `text` into `out` (emptied first); false when a character
  /// was lost there, which is then neither counted nor reported.
  bool tryConvert(std::string_view text, std::string& out);

  /// Converts `text` into `out` (emptied first). A character the page
  /// cannot hold raises DBFNTX/1020 naming field `field` (from 1) of the
  /// current table, record `record`, and the first such character; when the
  /// handler returns, the text goes in with substitutes ("?"), which are
  /// counted.
  void convert(std::string_view text, std::string& out, size_t field, uint64_t record);

  /// A column's name (which arrives in the connection's set like the texts)
  /// in the table's code page, for its field descriptor. A character the
  /// page cannot hold raises DBFNTX/1020 with the operation "field
  /// <name>: ..." and becomes the substitute, counted.
  std::string fieldName(const std::string& name);

  /// The characters replaced by the substitute so far.
  size_t substituted() const { return recoder_ ? recoder_->substituted() : 0; }

  /// Fields stored from cells in one call; a longer run is stored in several.
  static constexpr size_t kRun = 32;
  /// The room for the converted texts of one run of cells, kept from run to
  /// run so that a row costs no allocation.
  std::array<std::string, kRun>& runTexts() { return *runTexts_; }

 private:
  DbfTexts() = default;

  uint8_t driver_ = 0;
  uint8_t pageMaxBytes_ = 0;
  std::shared_ptr<TextRecoder> recoder_;  // null: the texts go as they arrive
  std::shared_ptr<std::array<std::string, kRun>> runTexts_ = std::make_shared<std::array<std::string, kRun>>();
};

}  // namespace quellar::exporting::detail
