// Writing the current row back to the query's one table: UPDATE of the
// changed fields, INSERT of a blank row, DELETE of the row or of the whole
// table, and undoing edits. After a write that ran the query loads again.
#include "client/client.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "query/detail/editing_conditions.h"
#include "query/detail/query_dispatch.h"
#include "query/query.h"
#include "query/row.h"
#include "server/server.h"

namespace quellar {
namespace {

bool IsTrue(const Value& v) { return v.isLogical() && v.logical(); }

}  // namespace

Value TQuellarQry::Save() {
  if (!IsSingleTable()) {
    RaiseInternal(kErrSaveTables);
    return Value();
  }
  const std::string table = aTables.at(1).text();
  // A row object out takes part: its values are saved, and the NULL cells
  // of the row it was made over tell how to find that row.
  detail::NullCells nulls;
  if (auto row = oRow.as<TQuellarRow>()) {
    row->SetData();
    nulls = row->NullCells();
  } else {
    nulls = detail::ReadNullCells(*this);
  }
  oRow = Value();

  auto srv = oServer.lock();
  const Value connection = srv ? srv->hMysql : Value(0);
  std::string statement = (lAppend ? "INSERT INTO " : "UPDATE ") + Q_LOWERCASE(table) + " SET ";
  bool wrote = false;
  for (int64_t p = 1; p <= nFCount; ++p) {
    const detail::Column* column = ColumnAt(p);
    if (!column) break;
    const std::string name = column->name;
    const bool notNull = (aStructure.at(static_cast<size_t>(p)).at(kFieldFlags).asInt() & detail::kNotNullFlag) != 0;
    Value value = FieldGet(Value(name));
    if (!lAppend) {
      const Value* old = hOldRow.hash() ? hOldRow.hash()->find(Value("_" + name)) : nullptr;
      if (value.exactEquals(old ? *old : Value())) continue;
    }
    if (value.isText()) value = MYSQLESCAPE(value, connection);
    statement += name + "=" + CLIPVALUE2SQL(value, Value(), Value(), Value(notNull)) + ",";
    wrote = true;
  }
  if (wrote) {
    statement.pop_back();
    if (!lAppend) statement += detail::RowWhere(*this, nulls);
    if (srv && srv->SqlQuery(statement)) LoadQuery();
  }
  lAppend = false;
  return Value(wrote);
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
  if (!IsSingleTable()) {
    RaiseInternal(kErrDeleteTables);
    return false;
  }
  std::string statement = "DELETE FROM " + aTables.at(1).text();
  if (!IsTrue(all)) statement += detail::RowWhere(*this, detail::ReadNullCells(*this));
  auto srv = oServer.lock();
  if (!srv || !srv->SqlQuery(statement)) return false;
  LoadQuery();
  return true;
}

bool TQuellarQry::Zap() { return Delete(Value(true)); }

bool TQuellarQry::IsEqual(const Value& name) {
  // A name that is no field is reported by FieldPos (9012); it, and a
  // position outside the fields, is not equal.
  const detail::Column* column = ColumnAt(FieldToNum(name).asInt());
  if (!column) return false;
  const Value key(column->key);
  const Value* now = hRow.hash() ? hRow.hash()->find(key) : nullptr;
  const Value* read = hOldRow.hash() ? hOldRow.hash()->find(key) : nullptr;
  return (now ? *now : Value()).exactEquals(read ? *read : Value());
}

void AddEditingMethods(DispatchBuilder<TQuellarQry>& b) {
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
