// The values of a record as the server takes them in: a line of LOAD DATA
// (tab between fields, a backslash before the bytes that would end them,
// \N for NULL) or a row group of a multi-row INSERT (literals that read the
// same under every SQL mode). Texts are converted on the way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quellar/core/text_converter.h"
#include "quellar/import/column_plan.h"
#include "quellar/table/dbf_reader.h"

namespace quellar::importing::detail {

class RowText {
 public:
  /// `converter` turns the file's texts into the connection's set (null:
  /// they pass as they are); `charset` is the set's name for the literals'
  /// introducer ("" for none).
  RowText(std::vector<ImportColumn> columns, std::unique_ptr<TextConverter> converter, std::string charset);

  /// Appends the current record of `reader` as one line. False when a value
  /// cannot be read (the reader raised it) or a character cannot be
  /// converted (lost() says which); `out` may then hold part of the line.
  bool appendLine(table::DbfReader& reader, std::string& out);
  /// Appends the current record as "(v1,v2,...)"; false as appendLine.
  bool appendGroup(table::DbfReader& reader, std::string& out);

  /// The field and character that could not be converted:
  /// "field NAME: U+00E9 (é)".
  const std::string& lost() const { return lost_; }
  const std::vector<ImportColumn>& columns() const { return columns_; }

 private:
  // The value of column `i` converted into scratch_; none for NULL, with
  // `ok` false when it failed.
  const std::string* valueOf(table::DbfReader& reader, size_t i, bool& ok);

  std::vector<ImportColumn> columns_;
  std::unique_ptr<TextConverter> converter_;
  std::string charset_;
  std::string scratch_;
  std::string lost_;
};

}  // namespace quellar::importing::detail
