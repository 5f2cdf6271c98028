/*
 * Accepts an empty name or "DBFNTX" in any letter case.
 */
#include "table/driver_name.h"

#include "core/text.h"

namespace quellar::table {

bool IsKnownDriver(std::string_view driver) { return driver.empty() || Upper(driver) == kDefaultDriver; }

}  // namespace quellar::table
