/*
 * Each call asks the platform layer again; nothing is kept here between calls.
 */
#include "quellar/export/locale_functions.h"

#include "quellar/platform/locale.h"

namespace quellar {

Value GETDECIMALSEP() { return Value(platform::UserNumberSeparators().decimal); }

Value GETTHOUSANDSEP() { return Value(platform::UserNumberSeparators().thousands); }

}  // namespace quellar
