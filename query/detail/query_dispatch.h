// Groups of query methods reachable by name, one per source file that adds
// operations to TQuellarQry. The name table lists the groups of query/
// itself, so a program that reaches the methods only by name links them all.
// A library above the query (the export driver's Export) adds its group
// through AddQueryMethodGroup from a static initializer that its link options
// keep, so the query library needs nothing from it.
#pragma once

#include "core/object.h"
#include "query/query.h"

namespace quellar {

void AddPagingMethods(DispatchBuilder<TQuellarQry>& b);   // query/paging.cpp
void AddEditingMethods(DispatchBuilder<TQuellarQry>& b);  // query/editing.cpp
void AddRowMethods(DispatchBuilder<TQuellarQry>& b);      // query/row.cpp
void AddSearchMethods(DispatchBuilder<TQuellarQry>& b);   // query/search.cpp

/// Adds a group of methods defined outside query/ to the name table. Called
/// from static initializers, before the first query is made.
void AddQueryMethodGroup(void (*group)(DispatchBuilder<TQuellarQry>&));

}  // namespace quellar
