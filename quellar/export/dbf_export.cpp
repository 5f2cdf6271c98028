// The DBF worker: its construction (alias, file name) and the export loop.
// Per row the loop does one Append, one Store per field and, through the
// table layer, one record write; each field's value is read from the row
// buffer through a slot resolved before the first row, never by a name
// search, or, while the buffer still waits for its row, from the row's cells.
#include "quellar/export/dbf_export.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/export/detail/dbf_alias.h"
#include "quellar/export/detail/dbf_cells.h"
#include "quellar/export/detail/dbf_structure.h"
#include "quellar/export/detail/dbf_texts.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "quellar/table/driver_name.h"
#include "quellar/table/work_areas.h"

namespace quellar {

std::shared_ptr<TQuellarToDbf> TQuellarToDbf::New(const std::shared_ptr<TQuellarExport>& main) {
  std::shared_ptr<TQuellarToDbf> worker(new TQuellarToDbf());
  worker->oMain = main;
  worker->cAlias = Value(exporting::detail::DrawAlias());
  if (main) {
    Value& name = main->cFileName;
    if (!name.isText()) {
      name = name + Value(".dbf");  // the wrong-kind error of NIL + text
    } else if (!Contains(Lower(name.text()), ".dbf")) {
      name = Value(name.text() + ".dbf");
    }
  }
  return worker;
}

Value TQuellarToDbf::Export() {
  if (cDriver.isNil()) cDriver = Value(table::kDefaultDriver);
  const std::shared_ptr<TQuellarExport> main = oMain.lock();
  if (!main) return Value();
  const Value self(std::static_pointer_cast<TQuellarToDbf>(shared_from_this()));

  if (main->bOnStart.isCallback()) main->bOnStart.call({self});

  const std::shared_ptr<TQuellarQry> query = main->oQuery.as<TQuellarQry>();
  if (!query) {
    RaiseMessageNotFound(Upper(main->oQuery.isObject() ? main->oQuery.object()->className() : "NIL") + ": ",
                         "aStructure");
    return Value();
  }
  std::vector<exporting::detail::DbfColumn> columns = exporting::detail::DbfColumns(*query, main->aColumns);

  nSubstituted = Value(0);
  std::optional<exporting::detail::DbfTexts> texts = exporting::detail::DbfTexts::Plan(*query, nCodePage);
  if (!texts) return Value();
  for (exporting::detail::DbfColumn& column : columns) {
    if (column.entry.at(1).isText()) column.entry.set(1, Value(texts->fieldName(column.entry.at(1).text())));
    const Value length = column.entry.at(3);
    if (column.entry.at(2).isText() && column.entry.at(2).text() == "C" && length.isNumber()) {
      column.entry.set(3, Value(static_cast<long long>(texts->width(column.position, length.asInt()))));
    }
  }

  nSubstituted = Value(static_cast<long long>(texts->substituted()));

  const std::string fileName = main->cFileName.text();
  table::CreateTable(fileName, exporting::detail::DbfStructure(columns), cDriver.text(), texts->driver());
  table::Open(fileName, cAlias.text());

  exporting::detail::DbfCellSources sources(columns);
  std::string convertedText;
  Value converted{std::string()};
  uint64_t record = 0;
  // A text of a field whose texts change goes in converted; what the page
  // cannot hold is reported before, and counted.
  const auto store = [&](size_t i, const Value& value) {
    if (!value.isText() || !texts->converts(columns[i].position)) return table::Store(i + 1, value);
    texts->convert(value.text(), convertedText, i + 1, record);
    nSubstituted = Value(static_cast<long long>(texts->substituted()));
    converted.mutableText().assign(convertedText);
    return table::Store(i + 1, converted);
  };
  Args rowArgs;  // bOnRow's (worker, RecNo)
  while (!query->Eof()) {
    table::Append();
    ++record;
    // hRow is looked up for each field and never held: the handler of a
    // refused value, or a load started from a callback, may replace it; and
    // a copy would count a reference atomically on every row, whose fence
    // makes the row wait for the record just written to reach the cache.
    for (size_t i = 0; i < columns.size();) {
      const Value& row = query->hRow;
      const HashData* buffer = row.hash();
      // While hRow waits for the row the query read (nothing, not even the
      // handler of a refused value, has looked at it since), the fields are
      // written from the cells their entries would be typed from.
      if (const PendingRow* cells = query->Pending(buffer)) {
        const std::vector<size_t>& from = sources.of(*cells, *buffer);
        if (from[i] != exporting::detail::DbfCellSources::kNone) {
          const size_t next = exporting::detail::StoreFromCells(i, columns, *cells, from, *texts);
          if (next == i) store(i, cells->typed(from[i]));  // by the typed value of its cell
          i = std::max(next, i + 1);
          continue;
        }
      }
      store(i, exporting::detail::ColumnValue(row, columns[i]));
      ++i;
    }
    if (main->bOnRow.isCallback()) {
      // Made again in place for every row: the callback may have changed them.
      rowArgs.resize(2);
      rowArgs[0] = self;
      rowArgs[1] = Value(static_cast<long long>(query->RecNo()));
      main->bOnRow.callWith(rowArgs);
    }
    query->Skip();
  }

  if (main->bOnEnd.isCallback()) main->bOnEnd.call({self});
  return Value();
}

}  // namespace quellar
