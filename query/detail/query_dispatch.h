// Groups of query methods reachable by name, one per source file that adds
// operations to TQuellarQry (paging, editing, search, row object, export).
// A file registers its group from a static initializer:
//   static const bool registered = (QueryMethodGroups().push_back(...), true);
// As a member of a static archive, such a file is linked only when something
// else it defines is referenced; its typed methods are.
#pragma once

#include <functional>
#include <vector>

#include "core/object.h"
#include "query/query.h"

namespace quellar {

using QueryMethodGroup = std::function<void(DispatchBuilder<TQuellarQry>&)>;
std::vector<QueryMethodGroup>& QueryMethodGroups();

}  // namespace quellar
