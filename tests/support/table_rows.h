// A table's records as the layer's reader reads them back: for tests that
// check written tables, and for the reader's own tests. Suites that use it
// link quellar_table.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "quellar/table/dbf_reader.h"

namespace quellar::test {

/// One record: whether it is deleted, and each column's text (none: NULL).
struct TableRow {
  bool deleted = false;
  std::vector<std::optional<std::string>> values;
  bool operator==(const TableRow&) const = default;
};

inline void PrintTo(const TableRow& row, std::ostream* os) {
  *os << (row.deleted ? "*[" : "[");
  for (size_t i = 0; i < row.values.size(); ++i) {
    *os << (i ? ", " : "");
    if (row.values[i]) {
      *os << '"' << *row.values[i] << '"';
    } else {
      *os << "NULL";
    }
  }
  *os << "]";
}

/// Every record of the table `file`, deleted ones included; none when the
/// reader refused to open it or raised a read error on the way.
inline std::optional<std::vector<TableRow>> ReadTableRows(const std::string& file) {
  const std::unique_ptr<table::DbfReader> reader = table::DbfReader::Open(file);
  if (!reader) return std::nullopt;
  std::vector<TableRow> rows;
  while (reader->next()) {
    TableRow& row = rows.emplace_back();
    row.deleted = reader->deleted();
    for (size_t i = 0; i < reader->columns().size(); ++i) {
      const std::optional<std::string_view> value = reader->value(i);
      row.values.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
    }
  }
  if (reader->failed()) return std::nullopt;
  return rows;
}

}  // namespace quellar::test
