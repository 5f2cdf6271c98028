// The server fixture in a database named after the query suite, and a scoped
// switch of the library's logical settings.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "quellar/core/settings.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {

/// Sets one of the library's logical settings for the lifetime of the object.
class ScopedSetting {
 public:
  using Setting = bool (*)(const Args&);
  ScopedSetting(Setting setting, bool value) : setting_(setting), previous_(setting({Value(value)})) {}
  ~ScopedSetting() { setting_({Value(previous_)}); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  Setting setting_;
  bool previous_;
};

class QueryFixture : public ServerFixture {
 protected:
  /// `topic` names the suite's database; the process id keeps the test
  /// processes that ctest runs side by side apart.
  explicit QueryFixture(std::string topic)
      : database_("quellar_query_" + std::move(topic) + "_" + std::to_string(getpid())) {}

  std::string Database() const override { return database_; }

 private:
  std::string database_;
};

}  // namespace quellar::test
