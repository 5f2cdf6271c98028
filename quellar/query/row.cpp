// The row object, and the query's operations that hand rows out: one row as
// a row object, or every row from the current one as a list of lists.
#include "quellar/query/row.h"

#include "quellar/core/text.h"
#include "quellar/query/detail/editing_conditions.h"
#include "quellar/query/detail/query_dispatch.h"
#include "quellar/query/query.h"

namespace quellar {

std::shared_ptr<TQuellarRow> TQuellarRow::New(const std::shared_ptr<TQuellarQry>& query) {
  if (!query) return nullptr;
  std::shared_ptr<TQuellarRow> row(new TQuellarRow());
  row->oQuery = query;
  row->nRecno = query->nRecNo;
  row->uRow = query->hRow.copy();
  row->uOldRow = query->hOldRow.copy();
  row->cells_ = query::detail::ReadRowCells(*query);
  return row;
}

void TQuellarRow::SetData() {
  if (!oQuery) return;
  oQuery->PutBack(uRow.copy(), uOldRow.copy(), cells_);
}

Value TQuellarRow::unknownMessage(std::string_view name, Args& args) {
  const bool assignment = !name.empty() && name[0] == '_';
  const std::string field = Lower(assignment ? name.substr(1) : name);
  Value argument = Arg(args, 0);
  if (HashData* row = uRow.hash()) {
    if (Value* entry = row->find(Value("_" + field))) {
      if (argument.isNil()) return *entry;
      *entry = argument;
      return argument;
    }
  }
  if (!oQuery) return Object::unknownMessage(name, args);
  const std::string forwarded = assignment ? "_" + field : Replace(field, "()", "");
  return oQuery->send(forwarded, argument.isNil() ? Args{} : Args{argument});
}

const Dispatch& TQuellarRow::dispatchTable() const {
  return DispatchTableOf<TQuellarRow>([](DispatchBuilder<TQuellarRow>& b) {
    b.member("uRow", &TQuellarRow::uRow)
        .member("uOldRow", &TQuellarRow::uOldRow)
        .member("oQuery", &TQuellarRow::oQuery)
        .member("nRecno", &TQuellarRow::nRecno);
    b.method("SetData", [](TQuellarRow& r, Args&) {
      r.SetData();
      return Value();
    });
  });
}

Value TQuellarQry::GetRowObj(const Value& row) {
  if (!row.isNil() && row.asInt() != nRecNo) GoTo(row);
  // A row object held before is let go.
  oRow = Value(TQuellarRow::New(std::static_pointer_cast<TQuellarQry>(shared_from_this())));
  return oRow;
}

Value TQuellarQry::FillArray(const Value& callback) {
  // Held for the whole extraction: the callback may drop the caller's reference.
  const Value self(std::static_pointer_cast<TQuellarQry>(shared_from_this()));
  const Value each = callback.isNil() ? bOnFillArray : callback;
  Value rows = Value::NewArray();
  long long count = 0;
  // A forward-only query knows its count only at the end: its rows are
  // there while it is not at the end.
  if (nRecCount > 0 || (streamed_ && !lEof)) {
    // Without a result held (after End) no move would ever reach the end.
    while (!lEof && HoldsResult()) {
      std::vector<Value> fields;
      fields.reserve(static_cast<size_t>(nFCount));
      for (int64_t p = 1; p <= nFCount; ++p) fields.push_back(FieldGet(Value(static_cast<long long>(p))));
      Value list = Value::NewArray(std::move(fields));
      if (each.isCallback()) each.call({list, Value(++count)});
      rows.push(list);
      Skip();
    }
  }
  return rows;
}

void query::detail::AddRowMethods(DispatchBuilder<TQuellarQry>& b) {
  b.method("FillArray", &TQuellarQry::FillArray);
  b.method("GetRowObj", &TQuellarQry::GetRowObj);
}

}  // namespace quellar
