// The user's decimal and thousands separators as texts, for turning display
// pictures into spreadsheet number formats.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// The decimal separator of the locale the environment names for numbers
/// (LC_ALL, else LC_NUMERIC, else LANG): "," under de_DE, "." under en_US.
/// The process's own number formatting is left as it is.
Value GETDECIMALSEP();

/// The thousands separator of the same locale: "." under de_DE, "," under
/// en_US. A locale without one (C, POSIX) gives "," (or "." when its decimal
/// separator is ",").
Value GETTHOUSANDSEP();

}  // namespace quellar
