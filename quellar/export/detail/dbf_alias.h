// The work-area alias a DBF worker draws when it is made.
#pragma once

#include <string>

namespace quellar::exporting::detail {

/// "TEMP" and `draw` (from 100 up to 999) rounded to two decimals, then to a
/// whole number, in four digits with leading zeros: 100 to 999 can come out.
std::string AliasForDraw(double draw);

/// AliasForDraw of a uniform draw from [100, 999) of the process's random source.
std::string DrawAlias();

}  // namespace quellar::exporting::detail
