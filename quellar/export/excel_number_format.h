// CLP2XLNUMPIC: the spreadsheet number format that the spreadsheet export
// gives a numeric column for its display picture.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// The number format of a display picture, built from the user's separators
/// d and t (GETDECIMALSEP, GETTHOUSANDSEP), in the user's own form (for
/// NumberFormatLocal): NIL gives "0"; otherwise "#" + t + "##" when t occurs
/// in the picture, followed by "0" + d + "00" when d occurs in it, and ""
/// when neither does (a picture that is no text holds neither). Under ","
/// for thousands and "." for decimals: "999,999.99" gives "#,##0.00",
/// "999.99" gives "0.00", "999,999" gives "#,##".
Value CLP2XLNUMPIC(const Value& picture);

}  // namespace quellar
