/*
 * Folds a driver name to capitals and matches it against the default.
 */
#include "quellar/table/driver_name.h"

#include "quellar/core/text.h"

namespace quellar::table {

bool IsKnownDriver(std::string_view driver) { return driver.empty() || Upper(driver) == kDefaultDriver; }

}  // namespace quellar::table
