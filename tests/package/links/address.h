// The connection of the programs that check each target links alone, to the
// test server whose address scripts/test.sh exports in QUELLAR_TEST_*. They
// use nothing but the library and the standard library.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "quellar/server/server.h"

namespace links {

inline quellar::Value Env(const char* name) {
  const char* value = std::getenv(name);
  return quellar::Value(value ? value : "");
}

/// The server object connected to the test server; null when it failed.
inline std::shared_ptr<quellar::TQuellarSrv> Connect() {
  using quellar::Value;
  auto server =
      quellar::TQuellarSrv::New(Env("QUELLAR_TEST_HOST"), Env("QUELLAR_TEST_USER"), Env("QUELLAR_TEST_PSW"),
                                Value(std::atoi(Env("QUELLAR_TEST_PORT").text().c_str())), Value(0), Value(""));
  return server->Connected() ? server : nullptr;
}

}  // namespace links
