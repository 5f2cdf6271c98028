// Groups of query methods reachable by name, one per source file that adds
// operations to TQuellarQry. The name table lists every group itself, so a
// program that reaches the methods only by name links them all (a group
// registered from a static initializer would be dropped from the archive).
#pragma once

#include "core/object.h"
#include "query/query.h"

namespace quellar {

void AddPagingMethods(DispatchBuilder<TQuellarQry>& b);   // query/paging.cpp
void AddEditingMethods(DispatchBuilder<TQuellarQry>& b);  // query/editing.cpp
void AddRowMethods(DispatchBuilder<TQuellarQry>& b);      // query/row.cpp
void AddSearchMethods(DispatchBuilder<TQuellarQry>& b);   // query/search.cpp
void AddExportMethods(DispatchBuilder<TQuellarQry>& b);   // export/query_export.cpp

}  // namespace quellar
