/*
 * Gives the client layer's own error codes their fixed texts, and judges from an error's number
 * and text whether the connection was lost.
 */
#include "quellar/client/errors.h"

#include "quellar/core/text.h"

namespace quellar {

const char* ClientErrorText(ClientErrorCode code) {
  switch (code) {
    case kClientNoConnection:
      return "No connection (invalid connection handle)";
    case kClientLibraryUnavailable:
      return "Client library not available: ";
    case kClientEmbeddedStartFailed:
      return "Embedded server could not be started (see the error output)";
    case kClientEmbeddedOtherOptions:
      return "Embedded server already running with other options";
    case kClientEmbeddedConnectFailed:
      return "Embedded connection failed (see the error output)";
    case kClientBadOption:
      return "Connection option not known or of another kind: ";
    case kClientTlsMissing:
      return "Connection without TLS refused: the server did not take TLS";
  }
  // Reached only by a value outside the cases above, so the result is never null.
  return "";
}

bool IsConnectionLost(int number, std::string_view text) {
  if (IsConnectionLost(number) || number == kServerConnectionKilled) return true;
  // The text counts only with number 2026, and is lowercased first so that "Unexpected EOF"
  // matches too.
  return number == kClientTlsError && Contains(Lower(text), "unexpected eof");
}

}  // namespace quellar
