// The members and methods of TQuellarQry reachable by name.
#include "quellar/query/detail/query_dispatch.h"

#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// Binds names to the data members and methods of the query class, so that a message sent by name
// reaches the same storage and code as a direct C++ call. One builder collects everything: first
// the data members, then the methods bound here, then the groups that five helpers add. The
// dispatch table function at the end hands this filler over for the class. A name bound nowhere
// falls to unknownMessage, which tries it as a field of the result.
void FillQueryTable(DispatchBuilder<TQuellarQry>& b) {
  // These bind the fields themselves, so an assignment by name stores the value and runs nothing.
  // After cWhere is assigned, the rows stay as they are until Refresh rebuilds cQuery from the
  // clauses. Setting nRecNo to 7 likewise leaves the row buffers alone until GetRow without an
  // argument reads that row, clamped to the result.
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
      .member("lForwardOnly", &TQuellarQry::lForwardOnly)
      .member("nFCount", &TQuellarQry::nFCount)
      .member("nRecCount", &TQuellarQry::nRecCount)
      .member("nRecNo", &TQuellarQry::nRecNo)
      .member("nQryId", &TQuellarQry::nQryId)
      .member("nCurrentPage", &TQuellarQry::nCurrentPage)
      .member("nTotalRows", &TQuellarQry::nTotalRows)
      .member("nPageStep", &TQuellarQry::nPageStep)
      .member("nMaxPages", &TQuellarQry::nMaxPages)
      .member("nCurrentLimit", &TQuellarQry::nCurrentLimit)
      .member("oServer", &TQuellarQry::oServer)
      .member("oRow", &TQuellarQry::oRow);

  // Each entry takes the address of a method by its name alone, so a second overload of a listed
  // method can make its entry ambiguous.
  b.method("End", &TQuellarQry::End)
      .method("Bof", &TQuellarQry::Bof)
      .method("BuildDatas", &TQuellarQry::BuildDatas)
      .method("BuildQuery", &TQuellarQry::BuildQuery)
      .method("CheckError", &TQuellarQry::CheckError)
      .method("Eof", &TQuellarQry::Eof)
      .method("FCount", &TQuellarQry::FCount)
      .method("FieldLen", &TQuellarQry::FieldLen)
      .method("FieldDec", &TQuellarQry::FieldDec)
      .method("FieldName", &TQuellarQry::FieldName)
      .method("FieldPos", &TQuellarQry::FieldPos)
      .method("FieldGet", &TQuellarQry::FieldGet)
      .method("FieldType", &TQuellarQry::FieldType)
      .method("FieldMySqlType", &TQuellarQry::FieldMySqlType)
      .method("FieldPut", &TQuellarQry::FieldPut)
      .method("GetRow", &TQuellarQry::GetRow)
      .method("GoTo", &TQuellarQry::GoTo)
      .method("GoBottom", &TQuellarQry::GoBottom)
      .method("GoTop", &TQuellarQry::GoTop)
      .method("IsSingleTable", &TQuellarQry::IsSingleTable)
      .method("IsCommand", &TQuellarQry::IsCommand)
      .method("LastRec", &TQuellarQry::LastRec)
      .method("LoadQuery", &TQuellarQry::LoadQuery)
      .method("RecNo", &TQuellarQry::RecNo)
      .method("RecCount", &TQuellarQry::RecCount)
      .method("Refresh", &TQuellarQry::Refresh)
      .method("SetNewFilter", &TQuellarQry::SetNewFilter)
      .method("SetWhere", &TQuellarQry::SetWhere)
      .method("SetGroup", &TQuellarQry::SetGroup)
      .method("SetHaving", &TQuellarQry::SetHaving)
      .method("SetOrder", &TQuellarQry::SetOrder)
      .method("SetLimit", &TQuellarQry::SetLimit)
      .method("Skip", &TQuellarQry::Skip)
      .method("VerifyValue", &TQuellarQry::VerifyValue);

  // The paging, editing, row, search and export methods join the same builder. A new method has to
  // be bound in one of these groups or above; otherwise a call by name ends as a field lookup and
  // "Message not found".
  query::detail::AddPagingMethods(b);
  query::detail::AddEditingMethods(b);
  query::detail::AddRowMethods(b);
  query::detail::AddSearchMethods(b);
  query::detail::AddExportMethods(b);
}

}  // namespace

// Nothing of the object is read here: the table depends on the class alone, and the member
// pointers in it are applied to whichever query receives the message.
const Dispatch& TQuellarQry::dispatchTable() const { return DispatchTableOf<TQuellarQry>(FillQueryTable); }

}  // namespace quellar
