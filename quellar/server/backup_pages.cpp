// Page reading of the backup: each page's cells are written from the stored
// result's exact bytes, in the forms its field descriptors give. Keyset pages
// make each page an index range read, so that a table costs the server time
// in proportion to its size; an offset page reads and skips every row before
// its offset.
#include "quellar/server/detail/backup_pages.h"

#include <algorithm>

#include "quellar/client/client.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_values.h"

namespace quellar::server::detail {
namespace {

// The types whose literal in the dump's form compares as the column sorts.
// ENUM and SET sort by their numbers and compare as texts; floating-point
// texts need not give back the stored number; BIT columns are written as
// integers.
bool KeysetType(std::string_view type) {
  for (std::string_view t : {"tinyint", "smallint", "mediumint", "int", "bigint", "decimal", "date", "datetime",
                             "timestamp", "time", "year", "char", "varchar", "binary", "varbinary"})
    if (type == t) return true;
  return false;
}

// The generated columns, and the select list: "*", or every column by name
// when one is INVISIBLE (which "*" leaves out, and with it its values).
void ReadColumns(TQuellarSrv& srv, const std::string& literal, PagePlan& plan) {
  auto query = srv.Query(
      "SELECT COLUMN_NAME, IS_GENERATED, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
      "AND TABLE_NAME = " +
      literal + " ORDER BY ORDINAL_POSITION");
  std::string every;
  bool invisible = false;
  for (RawRow row = RawRowAt(query->hResult, 0); row; row = RawFetchRow(query->hResult)) {
    if (row[1].bytes() == "ALWAYS") plan.generated.emplace_back(row[0].bytes());
    invisible = invisible || row[2].bytes().find("INVISIBLE") != std::string_view::npos;
    every += (every.empty() ? "" : ", ") + QuotedName(row[0].bytes());
  }
  query->End();
  plan.select = invisible ? every : "*";
}

std::vector<std::string> KeysetKey(TQuellarSrv& srv, const std::string& literal) {
  auto query = srv.Query(
      "SELECT s.COLUMN_NAME, c.DATA_TYPE, s.SUB_PART, s.INDEX_TYPE FROM information_schema.STATISTICS s "
      "JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = s.TABLE_SCHEMA AND c.TABLE_NAME = s.TABLE_NAME "
      "AND c.COLUMN_NAME = s.COLUMN_NAME WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = " +
      literal + " AND s.INDEX_NAME = 'PRIMARY' ORDER BY s.SEQ_IN_INDEX");
  std::vector<std::string> key;
  bool usable = true;
  for (RawRow row = RawRowAt(query->hResult, 0); row; row = RawFetchRow(query->hResult)) {
    usable = usable && KeysetType(Lower(row[1].bytes())) && row[2].isNull() && row[3].bytes() == "BTREE";
    key.push_back(QuotedName(row[0].bytes()));
  }
  query->End();
  return usable ? key : std::vector<std::string>();
}

// "k1 > v1 OR (k1 = v1 AND k2 > v2) OR ...": the rows after `row` in key
// order, one index range for each length of the key's prefix.
// The key's cells are the last ones of the row.
std::string After(const std::vector<std::string>& key, const std::vector<CellForm>& forms, const RawRow& row) {
  std::vector<std::string> values;
  for (size_t p = row.size() - key.size(); p < row.size(); ++p) {
    std::string literal;
    AppendCell(literal, p < forms.size() ? forms[p] : CellForm::kQuoted, row[p]);
    values.push_back(std::move(literal));
  }
  std::string condition;
  for (size_t i = 0; i < key.size(); ++i) {
    if (i > 0) condition += " OR ";
    std::string term;
    for (size_t j = 0; j < i; ++j) term += key[j] + " = " + values[j] + " AND ";
    term += key[i] + " > " + values[i];
    condition += i > 0 ? "(" + term + ")" : term;
  }
  return condition;
}

}  // namespace

PagePlan PlanPages(TQuellarSrv& srv, const std::string& table, const std::function<bool()>& halted) {
  const std::string literal = QuotedText(table);
  PagePlan plan{QuotedName(table), "*", {}, KeysetKey(srv, literal)};
  if (!halted()) ReadColumns(srv, literal, plan);
  return plan;
}

void AppendPages(TQuellarSrv& srv, const PagePlan& plan, int64_t rows, int64_t pageSize,
                 const std::function<bool()>& halted, const std::function<void(std::string_view groups)>& write) {
  // A keyset page reads the key's columns once more after the row's own, so
  // that the next page's condition is read from known places.
  std::string order, keyCells;
  for (const std::string& column : plan.key) {
    order += (order.empty() ? " ORDER BY " : ",") + column;
    keyCells += ", " + column;
  }
  const std::string limit = " LIMIT " + std::to_string(pageSize);
  std::string after;  // the keyset condition of the next page
  std::string groups;
  bool first = true;
  for (int64_t offset = 0;; offset += pageSize) {
    if (halted()) return;
    const std::string from = " FROM " + plan.table;
    auto page = srv.Query(
        plan.key.empty()
            ? "SELECT " + plan.select + from + " LIMIT " + std::to_string(offset) + ", " + std::to_string(pageSize)
            : "SELECT " + plan.select + keyCells + from + (after.empty() ? "" : " WHERE " + after) + order + limit);
    if (halted()) {
      page->End();
      return;
    }
    const std::vector<CellForm> forms = CellForms(page->aStructure, plan.generated);
    const Value result = page->hResult;
    int64_t read = 0;
    groups.clear();
    MYSQLDATASEEK(result, Value(0));
    for (RawRow row = RawFetchRow(result); row; row = RawFetchRow(result), ++read) {
      if (halted()) {
        page->End();
        return;
      }
      if (!first) groups += ',';
      first = false;
      groups += '(';
      bool firstCell = true;
      for (size_t c = 0; c + plan.key.size() < row.size(); ++c) {
        const CellForm form = c < forms.size() ? forms[c] : CellForm::kQuoted;
        if (form == CellForm::kLeftOut) continue;
        if (!firstCell) groups += ',';
        firstCell = false;
        AppendCell(groups, form, row[c]);
      }
      groups += ')';
    }
    if (!plan.key.empty() && read > 0) {
      // In their own forms: a generated key column is left out of the groups only.
      RawRow last = RawRowAt(result, static_cast<uint64_t>(read - 1));
      if (last.size() > plan.key.size()) after = After(plan.key, CellForms(page->aStructure), last);
    }
    page->End();
    write(groups);
    // The next page would pass the count (written so that it cannot overflow).
    if (rows - offset < pageSize) break;
  }
}

}  // namespace quellar::server::detail
