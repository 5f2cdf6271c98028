/*
 * Wraps the platform's number separators for the user as Values, asked at each call.
 */
#include "export/locale_functions.h"

#include "platform/locale.h"

namespace quellar {

Value GETDECIMALSEP() { return Value(platform::UserNumberSeparators().decimal); }

Value GETTHOUSANDSEP() { return Value(platform::UserNumberSeparators().thousands); }

}  // namespace quellar
