// Which statements only read: the ones a lost connection may send again
// after reconnecting, as running them twice cannot change data.
#pragma once

#include <string_view>

namespace quellar::query::detail {

/// Whether `statement` is one statement that reads: it opens with SELECT,
/// WITH, VALUES, TABLE, SHOW, DESC or DESCRIBE (after comments and opening
/// parentheses) and holds no INTO (a file or variables written), no
/// sequence step (NEXTVAL, SETVAL, NEXT VALUE FOR), no comment the server
/// runs and no second statement. Texts, names and comments are read as the
/// server reads them (`backslashEscapes` as for Tokenize). A stored function
/// that writes, called from a SELECT, is not seen.
bool IsReadStatement(std::string_view statement, bool backslashEscapes);

}  // namespace quellar::query::detail
