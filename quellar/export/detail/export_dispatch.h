// The name table of TQuellarExport, which every worker class's table inherits.
#pragma once

#include "quellar/core/object.h"

namespace quellar::exporting::detail {

/// The driver's members (oQuery ... oMain) and its method Start.
const Dispatch& ExportDispatch();

}  // namespace quellar::exporting::detail
