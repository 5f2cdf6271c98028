/*
 * Computes the layout of a new table from a structure value. LayoutFromStructure checks the shape
 * of all entries, builds the descriptors, makes their names unique and hands them to
 * TableLayout::FromFields, which assigns offsets and enforces the size limits. Failures come back
 * as records and are not raised here.
 */
#include "quellar/table/table_layout.h"

#include "quellar/table/field_names.h"
#include "quellar/table/table_errors.h"

namespace quellar::table {

std::optional<TableLayout> TableLayout::FromFields(std::vector<FieldDescriptor> fields) {
  // Must precede the header length's cast to 16 bits, which would otherwise cut it.
  if (fields.size() > kMaxFields) return std::nullopt;
  TableLayout layout;
  // Wider than the 16-bit record length, so an oversized sum is still seen by the limit check.
  // Fields of 10 and 5 bytes get offsets 1 and 11, and a record length of 16.
  size_t offset = 1;
  for (FieldDescriptor& field : fields) {
    field.offset = static_cast<uint32_t>(offset);
    offset += field.length;
    layout.hasMemo = layout.hasMemo || field.type == FieldType::kMemo;
  }
  if (offset > kMaxRecordLength) return std::nullopt;
  layout.headerLength = static_cast<uint16_t>(32 + 32 * fields.size() + 2);
  layout.recordLength = static_cast<uint16_t>(offset);
  layout.fields = std::move(fields);
  return layout;
}

LayoutResult LayoutFromStructure(const Value& structure, const std::string& fileName) {
  const ArrayData* entries = structure.array();
  if (entries == nullptr || entries->items.empty()) {
    return {std::nullopt, TableErrorRecord(TableError::kBadArgument, "")};
  }
  // Every entry is checked for its shape before any field is built.
  for (const Value& entry : entries->items) {
    if (!WellFormedEntry(entry)) {
      const ArrayData* items = entry.array();
      // The entry may be no array at all, or an empty one; the error then carries an empty name.
      const std::string name = items != nullptr && !items->items.empty() ? items->items[0].text() : "";
      return {std::nullopt, TableErrorRecord(TableError::kBadArgument, name)};
    }
  }
  std::vector<FieldDescriptor> fields;
  std::vector<std::string> fullNames;
  fields.reserve(entries->items.size());
  fullNames.reserve(entries->items.size());
  for (const Value& entry : entries->items) {
    FieldResult result = FieldFromEntry(entry);
    if (!result.field) return {std::nullopt, std::move(result.error)};
    fields.push_back(std::move(*result.field));
    // Kept at the same index as its field, and taken from the entry because the descriptor's name
    // may already be cut.
    fullNames.push_back(FullFieldName(entry.array()->items[0].text()));
  }
  // Names cut to 10 bytes may collide, and readers then lose a column.
  MakeFieldNamesUnique(fields, fullNames);
  std::optional<TableLayout> layout = TableLayout::FromFields(std::move(fields));
  if (!layout) return {std::nullopt, TableErrorRecord(TableError::kLayoutTooLarge, fileName)};
  return {std::move(layout), std::nullopt};
}

}  // namespace quellar::table
