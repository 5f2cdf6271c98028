/*
 * Turns the client layer's own error codes into constant message texts, which callers copy or
 * extend into a failed connection's error.
 */
#include "client/errors.h"

namespace quellar {
inline namespace client {

const char* ClientErrorText(ClientErrorCode code) {
  switch (code) {
    case kClientNoConnection:
      return "No connection (invalid connection handle)";
    case kClientLibraryUnavailable:
      // The trailing space matters: MYSQLEMBEDDED appends the loader's reason directly.
      return "Client library not available: ";
    case kClientEmbeddedStartFailed:
      return "Embedded server could not be started (see the error output)";
    case kClientEmbeddedOtherOptions:
      return "Embedded server already running with other options";
    case kClientEmbeddedConnectFailed:
      return "Embedded connection failed (see the error output)";
    case kClientBadOption:
      return "Connection option not known or of another kind: ";
  }
  // Reached only by a number outside the enumerators; unlike null, "" can still initialise a
  // std::string.
  return "";
}

}  // namespace client
}  // namespace quellar
