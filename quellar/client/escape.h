// Escaping text for a quoted SQL literal through the client library.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// The text escaped without regard to a connection (mysql_escape_string):
/// NUL, line feed, carriage return, backslash, both quotes and Control-Z get
/// a backslash. A value that is not text, and "", give "". This is also the
/// escape of CLIPVALUE2SQL's "B" rendering (quellar/client/sql_literal.h).
Value VAL2ESCAPE(const Value& text);

/// The text escaped in the connection's character set
/// (mysql_real_escape_string). For handle 0 or an invalid handle it escapes
/// as VAL2ESCAPE does, since leaving the text unescaped would be unsafe.
Value MYSQLESCAPE(const Value& text, const Value& h);

}  // namespace quellar
