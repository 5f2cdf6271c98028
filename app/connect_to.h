// The connection of the program: the settings of connect.ini and the server
// object made from them.
#pragma once

#include <memory>

#include "quellar/server/server.h"

namespace quellar::app {

/// The file the connection settings are read from, in the current directory.
inline constexpr const char* kSettingsFile = "./connect.ini";

/// Reads section "mysql" of kSettingsFile, keys "host", "user", "psw",
/// "port", "dbname" and "flags" in this order, and connects with them.
/// A missing file, section or key raises the bound error through the
/// current handler before any connection is tried, and so does an option
/// key of another kind (ConnectionOptions); an unknown key is a warning. A failed connection
/// (any error raised while the server object is made) writes one line to
/// the error output, "Cannot connect: host H, port P, user U, database D: "
/// and the error's message ("Error MYSQL/1045  Access denied ..."), never
/// the password, and gives null.
std::shared_ptr<TQuellarSrv> ConnectTo();

/// The exit status of a run whose connection failed.
inline constexpr int kConnectionFailedStatus = 2;

}  // namespace quellar::app
