// Per-column facts taken from the field descriptors.
#include "quellar/query/column.h"

#include <utility>

#include "quellar/client/structure.h"
#include "quellar/query/pending_row.h"

namespace quellar {
namespace {

// Turns field descriptor records into columns, choosing each cell's conversion once from the type
// letter and type code. QueryColumns::of calls rebuild when the array or its length differs, and
// rebuild replaces the whole set.
CellRule RuleFor(const std::string& letter, int typeCode) {
  switch (letter.empty() ? ' ' : letter[0]) {
    case 'L':
      return typeCode == kTypeBit ? CellRule::kLogicalBits : CellRule::kLogical;
    case 'N':
      if (typeCode == kTypeBit) return CellRule::kNumberBits;
      if (typeCode == kTypeFloat || typeCode == kTypeDouble) return CellRule::kNumberExponent;
      return CellRule::kNumber;
    case 'D':
      return CellRule::kDate;
    case 'M':
      return CellRule::kMemo;
    case 'C':
    case 'T':
      return CellRule::kText;
    default:
      return CellRule::kNone;
  }
}

}  // namespace

std::vector<Column> ColumnsFromStructure(const Value& structure) {
  std::vector<Column> columns;
  const ArrayData* records = structure.array();
  if (!records) return columns;
  columns.reserve(records->items.size());
  for (const Value& record : records->items) {
    const ArrayData* r = record.array();
    // Elements count from 1, so element(9) reads items[8] and i must not be 0; a short or
    // non-array record yields an empty Value instead of an out-of-range read.
    auto element = [r](size_t i) { return r && i <= r->items.size() ? r->items[i - 1] : Value(); };
    Column c;
    c.name = element(1).text();
    c.row = RowEntry("_" + c.name);
    c.oldRow = c.row;
    c.defaultText = element(3).text();
    c.typeCode = element(4);
    c.length = element(5).asInt();
    c.maxLength = element(6).asInt();
    c.decimals = element(8).asInt();
    c.letter = element(9).text();
    c.rule = RuleFor(c.letter, static_cast<int>(c.typeCode.asInt()));
    columns.push_back(std::move(c));
  }
  return columns;
}

void QueryColumns::rebuild(const Value& structure, PendingRow& pending) {
  // Must come first: waiting buffers are typed by the old columns, which the next assignment
  // replaces.
  pending.settleAll();
  columns_ = ColumnsFromStructure(structure);
  // A non-array leaves null here and no columns, which of() accepts as unchanged next time.
  from_ = structure.array();
  ++build_;
}

}  // namespace quellar
