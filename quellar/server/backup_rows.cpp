// Row reading of the backup: one statement a table, its rows streamed from
// the connection and each cell written from its exact bytes, in the forms
// the field descriptors give. Nothing is paged: the server reads the table
// once, in its snapshot or under its lock, and the client holds one row.
#include "quellar/server/detail/backup_rows.h"

#include "quellar/client/client.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_interrupter.h"
#include "quellar/server/detail/backup_values.h"

namespace quellar::server::detail {
namespace {

// The types whose literal in the dump's form compares as the column sorts
// (ENUM and SET sort by their numbers and compare as texts; floating-point
// texts need not give back the stored number; BIT columns are written as
// integers): the keys that dumps have always been listed in the order of.
bool OrderedKeyType(std::string_view type) {
  for (std::string_view t : {"tinyint", "smallint", "mediumint", "int", "bigint", "decimal", "date", "datetime",
                             "timestamp", "time", "year", "char", "varchar", "binary", "varbinary"})
    if (type == t) return true;
  return false;
}

// The generated columns, and the select list: "*", or every column by name
// when one is INVISIBLE (which "*" leaves out, and with it its values).
void ReadColumns(TQuellarSrv& srv, const std::string& literal, RowPlan& plan) {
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

std::string KeyOrder(TQuellarSrv& srv, const std::string& literal) {
  auto query = srv.Query(
      "SELECT s.COLUMN_NAME, c.DATA_TYPE, s.SUB_PART, s.INDEX_TYPE FROM information_schema.STATISTICS s "
      "JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = s.TABLE_SCHEMA AND c.TABLE_NAME = s.TABLE_NAME "
      "AND c.COLUMN_NAME = s.COLUMN_NAME WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = " +
      literal + " AND s.INDEX_NAME = 'PRIMARY' ORDER BY s.SEQ_IN_INDEX");
  std::string order;
  bool ordered = true;
  for (RawRow row = RawRowAt(query->hResult, 0); row; row = RawFetchRow(query->hResult)) {
    ordered = ordered && OrderedKeyType(Lower(row[1].bytes())) && row[2].isNull() && row[3].bytes() == "BTREE";
    order += (order.empty() ? " ORDER BY " : ",") + QuotedName(row[0].bytes());
  }
  query->End();
  return ordered ? order : "";
}

// The quoted names of the columns the groups hold, joined by ",".
std::string ColumnList(TQuellarQry& query, const std::vector<CellForm>& forms) {
  std::string names;
  for (int64_t field = 1; field <= query.FCount(); ++field) {
    if (static_cast<size_t>(field) <= forms.size() && forms[field - 1] == CellForm::kLeftOut) continue;
    if (!names.empty()) names += ',';
    names += QuotedName(query.FieldName(Value(static_cast<long long>(field))));
  }
  return names;
}

void AppendGroup(std::string& groups, const std::vector<CellForm>& forms, const RawRow& row) {
  groups += '(';
  bool firstCell = true;
  for (size_t c = 0; c < row.size(); ++c) {
    const CellForm form = c < forms.size() ? forms[c] : CellForm::kQuoted;
    if (form == CellForm::kLeftOut) continue;
    if (!firstCell) groups += ',';
    firstCell = false;
    AppendCell(groups, form, row[c]);
  }
  groups += ')';
}

}  // namespace

RowPlan PlanRows(TQuellarSrv& srv, const std::string& table, const std::function<bool()>& halted) {
  const std::string literal = QuotedText(table);
  RowPlan plan{QuotedName(table), "*", {}, KeyOrder(srv, literal)};
  if (!halted()) ReadColumns(srv, literal, plan);
  return plan;
}

int64_t AppendRows(TQuellarSrv& srv, const RowPlan& plan, int64_t every, const StreamInterrupter& interrupter,
                   const RowSink& sink) {
  int64_t rows = 0;
  const std::string statement = plan.statement();
  // The load reads the first row (or finds none, or reports its failure).
  auto query = srv.StreamQuery(statement);
  const Value result = query->hResult;
  if (RawRowsState(result) == RowsState::kNone) {
    query->End();
    return rows;  // the statement failed, and was reported
  }
  const std::vector<CellForm> forms = CellForms(query->aStructure, plan.generated);
  std::string groups;
  for (RawRow row = RawCurrentRow(result); row; row = RawFetchRow(result)) {
    if (rows == 0) {
      sink.begin(ColumnList(*query, forms));
    } else {
      groups += ',';
    }
    AppendGroup(groups, forms, row);
    if (++rows % every != 0) continue;
    sink.write(groups);
    groups.clear();
    if (!sink.goOn(rows)) {
      // The rest is given up: the server stops sending it, unless its
      // last rows are on their way already.
      if (RawRowsState(result) == RowsState::kComing) interrupter.interrupt(statement);
      query->End();
      return rows;
    }
  }
  if (!groups.empty()) sink.write(groups);
  // A failure that the load met on the first row has been reported by it.
  if (rows > 0 && RawRowsState(result) == RowsState::kFailed) srv.CheckResultError();
  query->End();
  return rows;
}

}  // namespace quellar::server::detail
