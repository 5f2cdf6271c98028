// The name table of TQuellarExport, which every worker class's table inherits.
#pragma once

#include "core/object.h"

namespace quellar {
inline namespace exporting {
namespace detail {

/// The driver's members (oQuery ... oMain) and its method Start.
const Dispatch& ExportDispatch();

}  // namespace detail
}  // namespace exporting
}  // namespace quellar
