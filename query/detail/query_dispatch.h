// Groups of query methods reachable by name, one per source file that adds
// operations to TQuellarQry. The name table lists every group, so a program
// that reaches the methods only by name links them all.
#pragma once

#include "core/object.h"
#include "query/query.h"

namespace quellar::query::detail {

void AddPagingMethods(DispatchBuilder<TQuellarQry>& b);   // query/paging.cpp
void AddEditingMethods(DispatchBuilder<TQuellarQry>& b);  // query/editing.cpp
void AddRowMethods(DispatchBuilder<TQuellarQry>& b);      // query/row.cpp
void AddSearchMethods(DispatchBuilder<TQuellarQry>& b);   // query/search.cpp
void AddExportMethods(DispatchBuilder<TQuellarQry>& b);   // export/query_export.cpp

}  // namespace quellar::query::detail
