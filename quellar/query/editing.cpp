// Writing the current row back to the query's one table: UPDATE of the
// changed fields, INSERT of a blank row, DELETE of the row or of the whole
// table, and undoing edits. After a write that ran the query loads again.
#include "quellar/client/client.h"
#include "quellar/client/sql_literal.h"
#include "quellar/query/detail/editing_conditions.h"
#include "quellar/query/detail/query_dispatch.h"
#include "quellar/query/detail/row_matches.h"
#include "quellar/query/detail/sql_name.h"
#include "quellar/query/query.h"
#include "quellar/query/row.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

bool IsTrue(const Value& v) { return v.isLogical() && v.logical(); }

}  // namespace

Value TQuellarQry::Save() {
  if (RefusedForwardOnly("Save")) return Value();
  if (!IsSingleTable()) {
    RaiseInternal(kErrSaveTables);
    return Value();
  }
  // The table as the statement names it: a server may tell table names
  // apart by their letter case.
  const std::string table = aTables.at(1).text();
  // A row object out takes part: its values are saved, and the cells of the
  // row it was made over find that row.
  query::detail::RowCells cells;
  if (auto row = oRow.as<TQuellarRow>()) {
    row->SetData();
    cells = row->Cells();
  } else {
    cells = query::detail::ReadRowCells(*this);
  }
  oRow = Value();

  auto srv = oServer.lock();
  const Value connection = srv ? srv->hMysql : Value(0);
  // An update writes the fields that differ from the values as read. An
  // insert leaves out every field that still holds the blank value of a
  // column the server fills by itself: the server gives it its default
  // exactly as its own INSERT does (expressions, NULL defaults and bytes
  // included), where the typed blank value would lose leading blanks.
  std::string assignments;
  for (int64_t p = 1; p <= nFCount; ++p) {
    const Column* column = ColumnAt(p);
    if (!column) break;
    const std::string name = column->name;
    const bool notNull =
        (aStructure.at(static_cast<size_t>(p)).at(kFieldFlags).asInt() & query::detail::kNotNullFlag) != 0;
    Value value = FieldGet(Value(name));
    if (lAppend) {
      auto filled = serverFilled_.find(name);
      if (filled != serverFilled_.end() && value.exactEquals(filled->second)) continue;
    } else {
      const Value* old = hOldRow.hash() ? hOldRow.hash()->find(Value("_" + name)) : nullptr;
      if (value.exactEquals(old ? *old : Value())) continue;
    }
    if (value.isText()) value = MYSQLESCAPE(value, connection);
    assignments += query::detail::SqlName(name) + "=" + CLIPVALUE2SQL(value, Value(), Value(), Value(notNull)) + ",";
  }
  if (!assignments.empty()) assignments.pop_back();
  const bool append = lAppend;
  if (!append && assignments.empty()) return Value(false);
  if (!append && cells.empty()) {
    // The buffers hold no row of the result (none was read, or they hold a
    // row inserted since): there is nothing to find.
    RaiseRowNotFound(table);
    return Value(true);
  }
  std::string statement;
  if (append) {
    statement = "INSERT INTO " + table + (assignments.empty() ? " () VALUES ()" : " SET " + assignments);
  } else {
    const query::detail::RowTarget target = query::detail::TargetOf(*this, cells);
    if (!target.exact && !FindsOneRow(table, target.condition)) return Value(true);
    statement = "UPDATE " + table + " SET " + assignments + target.clause();
  }
  // A refused insert leaves append mode on: the buffers still hold the blank
  // row, edits and all, and no row of the table that an update could find.
  if (srv && srv->SqlQuery(statement)) {
    lAppend = false;
    if (!append && MYSQLMATCHEDROWS(srv->hMysql).asInt() == 0)
      RaiseRowNotFound(table);
    else
      LoadQuery();
  }
  return Value(true);
}

void TQuellarQry::RaiseRowNotFound(const std::string& table) {
  // The edit stays in the buffers and nothing is read again: the caller
  // decides what to do with a row that another connection changed or
  // removed since it was read.
  if (auto srv = oServer.lock()) srv->RaiseInternal(kErrRowNotFound, Value("Row not found: " + table));
}

bool TQuellarQry::FindsOneRow(const std::string& table, const std::string& condition) {
  auto srv = oServer.lock();
  if (!srv) return false;
  switch (query::detail::MatchesOf(*srv, table, condition)) {
    case query::detail::RowMatches::kOne:
      return true;
    case query::detail::RowMatches::kNone:
      RaiseRowNotFound(table);
      return false;
    case query::detail::RowMatches::kSeveral:
      // Changing one of them would change a row the caller may never have
      // seen; changing all would change rows the caller did not target.
      srv->RaiseInternal(kErrRowNotUnique, Value("Row not unique: " + table));
      return false;
    case query::detail::RowMatches::kFailed:
      return false;
  }
  return false;
}

void TQuellarQry::Undo(const Value& field) {
  const int64_t position = field.isNil() ? 0 : FieldToNum(field).asInt();
  auto row = oRow.as<TQuellarRow>();
  Value& current = row ? row->uRow : hRow;
  const Value& old = row ? row->uOldRow : hOldRow;
  if (position == 0) {
    current = old.copy();
    return;
  }
  // A position outside the fields is reported (9011) and restores nothing.
  const std::string name = FieldName(Value(static_cast<long long>(position)));
  HashData* now = current.hash();
  const HashData* was = old.hash();
  if (name.empty() || !now || !was) return;
  const Value key("_" + name);
  const Value* read = was->find(key);
  (*now)[key] = read ? *read : Value();
}

bool TQuellarQry::Delete(const Value& all) {
  if (RefusedForwardOnly(all.isLogical() && all.logical() ? "Zap" : "Delete")) return false;
  if (!IsSingleTable()) {
    RaiseInternal(kErrDeleteTables);
    return false;
  }
  const std::string table = aTables.at(1).text();
  std::string statement = "DELETE FROM " + table;
  const bool one = !IsTrue(all);
  if (one) {
    const query::detail::RowCells cells = query::detail::ReadRowCells(*this);
    if (cells.empty()) {
      RaiseRowNotFound(table);
      return false;
    }
    const query::detail::RowTarget target = query::detail::TargetOf(*this, cells);
    if (!target.exact && !FindsOneRow(table, target.condition)) return false;
    statement += target.clause();
  }
  auto srv = oServer.lock();
  if (!srv || !srv->SqlQuery(statement)) return false;
  if (one && MYSQLMATCHEDROWS(srv->hMysql).asInt() == 0) {
    RaiseRowNotFound(table);
    return true;
  }
  LoadQuery();
  return true;
}

bool TQuellarQry::Zap() { return Delete(Value(true)); }

bool TQuellarQry::IsEqual(const Value& name) {
  // A name that is no field is reported by FieldPos (9012); it, and a
  // position outside the fields, is not equal.
  const Column* column = ColumnAt(FieldToNum(name).asInt());
  if (!column) return false;
  const Value key(column->row.key());
  const Value* now = hRow.hash() ? hRow.hash()->find(key) : nullptr;
  const Value* read = hOldRow.hash() ? hOldRow.hash()->find(key) : nullptr;
  return (now ? *now : Value()).exactEquals(read ? *read : Value());
}

void query::detail::AddEditingMethods(DispatchBuilder<TQuellarQry>& b) {
  b.method("BuildDataWhere", &TQuellarQry::BuildDataWhere)
      .method("Delete", &TQuellarQry::Delete)
      .method("GetBlankRow", &TQuellarQry::GetBlankRow)
      .method("IsEqual", &TQuellarQry::IsEqual)
      .method("MakePrimaryKeyWhere", &TQuellarQry::MakePrimaryKeyWhere)
      .method("Save", &TQuellarQry::Save)
      .method("Undo", &TQuellarQry::Undo)
      .method("Zap", &TQuellarQry::Zap);
}

}  // namespace quellar
