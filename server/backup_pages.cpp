// Page reading of the backup: each page's cells are written from the stored
// result's exact bytes, in the forms its field descriptors give.
#include "server/detail/backup_pages.h"

#include <algorithm>
#include <vector>

#include "client/client.h"
#include "query/query.h"
#include "server/detail/backup_values.h"

namespace quellar::backup_detail {

void AppendPages(TQuellarSrv& srv, const std::string& table, const std::vector<std::string>& generated, int64_t rows,
                 int64_t pageSize, const Value& stop, std::string& dump) {
  for (int64_t offset = 0;; offset += pageSize) {
    if (Stopped(stop)) break;
    auto page = srv.Query("SELECT * FROM " + table + " LIMIT " + std::to_string(offset) + ", " +
                          std::to_string(pageSize));
    const std::vector<CellForm> forms = CellForms(page->aStructure, generated);
    const Value result = page->hResult;
    const size_t before = dump.size();
    int64_t read = 0;
    MYSQLDATASEEK(result, Value(0));
    for (RawRow row = RawFetchRow(result); row && !Stopped(stop); row = RawFetchRow(result), ++read) {
      dump += '(';
      bool first = true;
      for (size_t c = 0; c < row.size(); ++c) {
        const CellForm form = c < forms.size() ? forms[c] : CellForm::kQuoted;
        if (form == CellForm::kLeftOut) continue;
        if (!first) dump += ',';
        first = false;
        AppendCell(dump, form, row[c]);
      }
      dump += "),";
    }
    page->End();
    // Room for the rows still to come, at the first page's bytes a row, so
    // that the text grows about once for the table rather than at every
    // doubling (and at least doubles, so that many tables stay linear).
    if (offset == 0 && read > 0 && rows > read) {
      size_t perRow = (dump.size() - before) / static_cast<size_t>(read) + 1;
      size_t wanted = dump.size() + perRow * static_cast<size_t>(rows - read) * 9 / 8;
      if (wanted > dump.capacity()) dump.reserve(std::max(wanted, 2 * dump.capacity()));
    }
    // The next offset would pass the count (written so that it cannot overflow).
    if (rows - offset < pageSize) break;
  }
}

}  // namespace quellar::backup_detail
