// The members and methods of TQuellarQry reachable by name.
#include "query/detail/query_dispatch.h"

#include "query/query.h"
#include "server/server.h"

namespace quellar {
namespace {

// The cast settles on one Value constructor, whichever built-in type int64_t stands for on the
// platform.
Value Number64(int64_t n) { return Value(static_cast<long long>(n)); }

// Fills one table through the builder b, which writes into d; the steps that b has no form for go
// to d directly. The entries hold no query object: each handler receives the object it works on
// when it is called, so one table can serve them all.
Dispatch BuildQueryDispatch() {
  Dispatch d;
  DispatchBuilder<TQuellarQry> b(d);
  // These are bound by pointer to member, so the string is the name callers use and the pointer
  // decides the field reached; the two must be kept in step by hand. Some of them steer other
  // methods: nFCount bounds ColumnAt, replacing aStructure makes Columns rebuild its descriptors,
  // and the page moves do nothing while lPagination is false.
  b.member("aColumns", &TQuellarQry::aColumns)
      .member("aTables", &TQuellarQry::aTables)
      .member("aRow", &TQuellarQry::aRow)
      .member("aStructure", &TQuellarQry::aStructure)
      .member("aOldRow", &TQuellarQry::aOldRow)
      .member("bBof", &TQuellarQry::bBof)
      .member("bEof", &TQuellarQry::bEof)
      .member("bOnFillArray", &TQuellarQry::bOnFillArray)
      .member("bOnChangePage", &TQuellarQry::bOnChangePage)
      .member("bOnLoadQuery", &TQuellarQry::bOnLoadQuery)
      .member("cQuery", &TQuellarQry::cQuery)
      .member("cWhere", &TQuellarQry::cWhere)
      .member("cGroup", &TQuellarQry::cGroup)
      .member("cHaving", &TQuellarQry::cHaving)
      .member("cOrder", &TQuellarQry::cOrder)
      .member("cLimit", &TQuellarQry::cLimit)
      .member("Cargo", &TQuellarQry::Cargo)
      .member("hOldRow", &TQuellarQry::hOldRow)
      .member("hResult", &TQuellarQry::hResult)
      .member("hRow", &TQuellarQry::hRow)
      .member("lBof", &TQuellarQry::lBof)
      .member("lEof", &TQuellarQry::lEof)
      .member("lAppend", &TQuellarQry::lAppend)
      .member("lPagination", &TQuellarQry::lPagination)
      .member("nFCount", &TQuellarQry::nFCount)
      .member("nRecCount", &TQuellarQry::nRecCount)
      .member("nRecNo", &TQuellarQry::nRecNo)
      .member("nQryId", &TQuellarQry::nQryId)
      .member("nCurrentPage", &TQuellarQry::nCurrentPage)
      .member("nTotalRows", &TQuellarQry::nTotalRows)
      .member("nPageStep", &TQuellarQry::nPageStep)
      .member("nMaxPages", &TQuellarQry::nMaxPages)
      .member("nCurrentLimit", &TQuellarQry::nCurrentLimit);
  // oServer is a weak reference, not a plain value, so it needs its own getter and setter.
  // Assigning it by name does not keep the server alive; some other owner must. The casts to
  // TQuellarQry are unchecked and rely on this table being used with query objects only.
  d.addMember(
      "oServer",
      [](Object& o) {
        // Once the server object is gone, lock gives null and the caller reads NIL. While it
        // exists, the Value returned shares ownership of it.
        auto srv = static_cast<TQuellarQry&>(o).oServer.lock();
        return srv ? Value(srv) : Value();
      },
      [](Object& o, const Value& v) { static_cast<TQuellarQry&>(o).oServer = v.as<TQuellarSrv>(); });
  b.member("oRow", &TQuellarQry::oRow);

  // Every handler has to return a Value, so methods without a result, such as End and LoadQuery,
  // answer NIL, and row numbers and counts go through Number64. Arguments are taken by position
  // from 0: for FieldPut, argument 0 is the field and argument 1 the new value. Methods that
  // already return a Value, such as FieldGet, hand it on as it is.
  b.method("End", [](TQuellarQry& q, Args&) { q.End(); return Value(); })
      .method("Bof", [](TQuellarQry& q, Args&) { return Value(q.Bof()); })
      .method("BuildDatas", [](TQuellarQry& q, Args& a) { q.BuildDatas(Arg(a, 0)); return Value(); })
      .method("BuildQuery",
              [](TQuellarQry& q, Args& a) {
                // The caller's eight arguments go on in the order given, so a change to the
                // parameter order of BuildQuery changes what callers by name must pass.
                return Value(q.BuildQuery(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5),
                                          Arg(a, 6), Arg(a, 7)));
              })
      .method("CheckError", [](TQuellarQry& q, Args& a) { q.CheckError(Arg(a, 0)); return Value(); })
      .method("Eof", [](TQuellarQry& q, Args&) { return Value(q.Eof()); })
      .method("FCount", [](TQuellarQry& q, Args&) { return Number64(q.FCount()); })
      .method("FieldLen", [](TQuellarQry& q, Args& a) { return Number64(q.FieldLen(Arg(a, 0))); })
      .method("FieldDec", [](TQuellarQry& q, Args& a) { return Number64(q.FieldDec(Arg(a, 0))); })
      .method("FieldName", [](TQuellarQry& q, Args& a) { return Value(q.FieldName(Arg(a, 0))); })
      .method("FieldPos", [](TQuellarQry& q, Args& a) { return Number64(q.FieldPos(Arg(a, 0))); })
      .method("FieldGet", [](TQuellarQry& q, Args& a) { return q.FieldGet(Arg(a, 0)); })
      .method("FieldType", [](TQuellarQry& q, Args& a) { return Value(q.FieldType(Arg(a, 0))); })
      .method("FieldMySqlType", [](TQuellarQry& q, Args& a) { return q.FieldMySqlType(Arg(a, 0)); })
      .method("FieldPut", [](TQuellarQry& q, Args& a) { return q.FieldPut(Arg(a, 0), Arg(a, 1)); })
      .method("GetRow", [](TQuellarQry& q, Args& a) { return Number64(q.GetRow(Arg(a, 0))); })
      .method("GoTo", [](TQuellarQry& q, Args& a) { return Number64(q.GoTo(Arg(a, 0))); })
      .method("GoBottom", [](TQuellarQry& q, Args&) { return Number64(q.GoBottom()); })
      .method("GoTop", [](TQuellarQry& q, Args&) { return Number64(q.GoTop()); })
      .method("IsSingleTable", [](TQuellarQry& q, Args&) { return Value(q.IsSingleTable()); })
      .method("IsCommand", [](TQuellarQry& q, Args&) { return Value(q.IsCommand()); })
      .method("LastRec", [](TQuellarQry& q, Args&) { return Number64(q.LastRec()); })
      .method("LoadQuery", [](TQuellarQry& q, Args& a) { q.LoadQuery(Arg(a, 0)); return Value(); })
      .method("RecNo", [](TQuellarQry& q, Args&) { return Number64(q.RecNo()); })
      .method("RecCount", [](TQuellarQry& q, Args&) { return Number64(q.RecCount()); })
      .method("Refresh", [](TQuellarQry& q, Args& a) { return Value(q.Refresh(Arg(a, 0))); })
      .method("SetNewFilter",
              [](TQuellarQry& q, Args& a) { return q.SetNewFilter(Arg(a, 0), Arg(a, 1), Arg(a, 2)); })
      .method("SetWhere", [](TQuellarQry& q, Args& a) { return q.SetWhere(Arg(a, 0), Arg(a, 1)); })
      .method("SetGroup", [](TQuellarQry& q, Args& a) { return q.SetGroup(Arg(a, 0), Arg(a, 1)); })
      .method("SetHaving", [](TQuellarQry& q, Args& a) { return q.SetHaving(Arg(a, 0), Arg(a, 1)); })
      .method("SetOrder", [](TQuellarQry& q, Args& a) { return q.SetOrder(Arg(a, 0), Arg(a, 1)); })
      .method("SetLimit", [](TQuellarQry& q, Args& a) { return q.SetLimit(Arg(a, 0), Arg(a, 1)); })
      .method("Skip", [](TQuellarQry& q, Args& a) { return Number64(q.Skip(Arg(a, 0))); })
      .method("VerifyValue", [](TQuellarQry& q, Args& a) { return q.VerifyValue(Arg(a, 0), Arg(a, 1)); });

  // Each group adds its methods to the same table through b. AddPagingMethods, for one, registers
  // SetPages to GoToPage by pointer to member instead of by lambda. They have to run before d is
  // returned, as the finished table is const and takes no more entries.
  AddPagingMethods(b);
  AddEditingMethods(b);
  AddRowMethods(b);
  AddSearchMethods(b);
  AddExportMethods(b);
  return d;
}

}  // namespace

// The table is the same for all query objects, so nothing specific to one query may be stored in
// it.
const Dispatch& TQuellarQry::dispatchTable() const {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // between calls. C++ initializes a local static once even when several threads arrive together.
  static const Dispatch table = BuildQueryDispatch();
  return table;
}

}  // namespace quellar
