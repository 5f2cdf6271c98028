/*
 * Completes the column and picture lists that an export was given, so that both can be walked by
 * column position.
 */
#include "quellar/export/detail/export_columns.h"

#include "quellar/query/query.h"

namespace quellar::exporting::detail {

std::vector<Value> ExportColumnNames(TQuellarQry& query, const Value& columns) {
  std::vector<Value> names;
  if (!columns.empty()) {
    for (size_t k = 1; k <= columns.size(); ++k) names.push_back(columns.at(k));
  } else {
    const Value structure = query.aStructure;
    for (size_t k = 1; k <= structure.size(); ++k) names.push_back(structure.at(k).at(1));
  }
  return names;
}

Value ExportPictures(const Value& pictures, size_t count) {
  if (!pictures.isArray()) return Value::NewArray(count);
  // Growing or cutting happens on the caller's own array, so a longer list loses its surplus
  // pictures.
  if (pictures.size() != count) pictures.resize(count);
  return pictures;
}

}  // namespace quellar::exporting::detail
