// The INSERT statement of a row given as parallel lists of field names and
// values, built without a connection.
#pragma once

#include <string>

#include "quellar/core/value.h"

namespace quellar {

/// "INSERT INTO " + normalized table + " ( " + the fields joined by ","
/// + ") VALUES ( " + the literals joined by "," + ")". Each text value is
/// escaped with VAL2ESCAPE unless the no-escape flag is true, then rendered
/// by CLIPVALUE2SQL with its default arguments (so an empty text becomes
/// NULL and texts are trimmed).
///
/// VAL2ESCAPE knows neither the connection's character set nor the server's
/// NO_BACKSLASH_ESCAPES mode: a statement for a connection at hand is safe
/// only when escaped on that connection, as TQuellarSrv::Insert does.
std::string BUILDINSERT(const Value& table, const Value& fields, const Value& values, const Value& noEscape = {});

}  // namespace quellar
