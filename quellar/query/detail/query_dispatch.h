// Groups of query methods reachable by name, one per source file that adds
// operations to TQuellarQry. The name table lists every group, so a program
// that reaches the methods only by name links them all.
#pragma once

#include "quellar/core/object.h"
#include "quellar/query/query.h"

namespace quellar::query::detail {

void AddPagingMethods(DispatchBuilder<TQuellarQry>& b);   // quellar/query/paging.cpp
void AddEditingMethods(DispatchBuilder<TQuellarQry>& b);  // quellar/query/editing.cpp
void AddRowMethods(DispatchBuilder<TQuellarQry>& b);      // quellar/query/row.cpp
void AddSearchMethods(DispatchBuilder<TQuellarQry>& b);   // quellar/query/search.cpp
void AddExportMethods(DispatchBuilder<TQuellarQry>& b);   // quellar/export/query_export.cpp

}  // namespace quellar::query::detail
