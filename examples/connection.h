// How the examples connect: host, port, user and database on the command
// line, the password in the environment variable QUELLAR_PSW (a command line
// is visible to every user of the machine).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "quellar/server/server.h"

/// The connected server object, or null after printing why there is none.
inline std::shared_ptr<quellar::TQuellarSrv> ConnectFromCommandLine(int argc, char** argv) {
  using quellar::Value;
  if (argc != 5) {
    std::fprintf(stderr, "usage: QUELLAR_PSW=password %s host port user database\n", argv[0]);
    return nullptr;
  }
  const char* password = std::getenv("QUELLAR_PSW");
  // host, user, password, port, client flags, database. A failed connection
  // goes to the library's error handler (by default a report that ends the
  // program) and leaves the object ended.
  auto server = quellar::TQuellarSrv::New(Value(argv[1]), Value(argv[3]), Value(password ? password : ""),
                                          Value(std::atoi(argv[2])), Value(0), Value(argv[4]));
  return server->Connected() ? server : nullptr;
}
