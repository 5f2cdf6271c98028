// A connection to the throwaway server through the client calls, working in a
// database of its own (named after the suite and the process, so that suites
// run in parallel never meet), created on set-up and dropped on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "tests/support/test_server.h"

namespace quellar::test {

class ClientTest : public ::testing::Test {
 public:
  /// Runs a statement on `h`; on failure the assertion shows the statement
  /// and the server's error.
  static ::testing::AssertionResult Exec(const Value& h, const std::string& sql);

 protected:
  void SetUp() override;
  void TearDown() override;

  /// A new connection to the test server (port and database as given).
  Value Connect(const Value& password, const Value& port, const Value& db = {}) const;
  Value Connect() const;

  /// Exec on the fixture's connection.
  ::testing::AssertionResult Exec(const std::string& sql) const { return Exec(h_, sql); }
  /// Runs a query and stores its result; the fixture frees it on tear-down.
  /// 0 (and a test failure) when there is none.
  Value Store(const std::string& sql) { return Store(h_, sql); }
  Value Store(const Value& h, const std::string& sql);

  const std::string& database() const { return database_; }

  TestServer server_;
  Value h_;

 private:
  std::string database_;
  std::vector<Value> results_;
};

/// The texts of a row array, for comparisons that show every cell.
std::vector<std::string> Texts(const Value& array);
/// The kinds of a row array's elements ("C", "U", ...).
std::string Kinds(const Value& array);

}  // namespace quellar::test
