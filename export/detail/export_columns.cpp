/*
 * Settles an export's column names and pictures, and reads row values by key through a slot the
 * caller keeps.
 */
#include "export/detail/export_columns.h"

#include "query/query.h"

namespace quellar::detail {

std::vector<Value> ExportColumnNames(TQuellarQry& query, const Value& columns) {
  std::vector<Value> names;
  if (!columns.empty()) {
    // Value arrays count from 1, so the last index is size() itself.
    for (size_t k = 1; k <= columns.size(); ++k) names.push_back(columns.at(k));
  } else {
    const Value structure = query.aStructure;
    for (size_t k = 1; k <= structure.size(); ++k) names.push_back(structure.at(k).at(1));
  }
  return names;
}

Value ExportPictures(const Value& pictures, size_t count) {
  if (!pictures.isArray()) return Value::NewArray(count);
  // For 3 columns, a list of 5 pictures is cut to 3.
  if (pictures.size() != count) pictures.resize(count);
  return pictures;
}

const Value& RowEntry(const Value& row, EntrySlot& slot, const std::string& key) {
  if (HashData* buffer = row.hash()) {
    if (const Value* found = FindEntry(*buffer, slot, key)) return *found;
  }
  row.get(Value(key));  // raises the bound error
  // Reached when the error handler returns; static, so the reference outlives the call.
  static const Value nil;
  return nil;
}

}  // namespace quellar::detail
