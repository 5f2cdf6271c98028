// A server object on the throwaway server, working in a database of its own,
// with every error record kept instead of reported, and helpers that make
// query objects and the records the query cursor raises.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "core/settings.h"
#include "query/query.h"
#include "server/server.h"
#include "tests/support/test_server.h"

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

class QueryFixture : public ::testing::Test {
 protected:
  /// `topic` names the suite's database; the process id keeps the test
  /// processes that ctest runs side by side apart.
  explicit QueryFixture(std::string topic)
      : database_("quellar_query_" + std::move(topic) + "_" + std::to_string(getpid())) {}

  void SetUp() override {
    address_ = TestServer::FromEnvironment();
    srv_ = Connect();
    ASSERT_FALSE(srv_->lError) << "cannot reach the test server";
    ASSERT_TRUE(srv_->SqlQuery("DROP DATABASE IF EXISTS " + database_));
    ASSERT_TRUE(srv_->SqlQuery("CREATE DATABASE " + database_));
    ASSERT_TRUE(srv_->SelectDB(Value(database_)));
    errors_.clear();
  }

  void TearDown() override {
    auto cleanup = Connect();
    cleanup->SqlQuery("DROP DATABASE IF EXISTS " + database_);
    cleanup->End();
    if (srv_) srv_->End();
  }

  std::shared_ptr<TQuellarSrv> Connect() {
    return TQuellarSrv::New(Value(address_.host), Value(address_.user), Value(address_.password),
                            Value(address_.port));
  }

  /// Runs statements that prepare the data; each must succeed.
  void Exec(const std::string& statement) {
    ASSERT_TRUE(srv_->SqlQuery(statement)) << statement;
  }

  std::shared_ptr<TQuellarQry> Query(const std::string& statement) { return srv_->Query(statement); }

  /// The record of an internal error as the server object reports it.
  static ErrorRecord Internal(int code) {
    ErrorRecord rec;
    rec.subsystem = "TQUELLAR";
    rec.subCode = code;
    rec.description = "Internal Error ";
    return rec;
  }

  /// The record of a name the query object does not know.
  static ErrorRecord MessageNotFound(int subCode, const std::string& name) {
    ErrorRecord rec;
    rec.subsystem = "BASE";
    rec.subCode = subCode;
    rec.description = "Message not found";
    rec.operation = "TQUELLYRQRY: " + name;
    return rec;
  }

  /// The records raised since the last call, which forgets them.
  std::vector<ErrorRecord> TakeErrors() {
    std::vector<ErrorRecord> taken = errors_.records();
    errors_.clear();
    return taken;
  }

  const std::string& Database() const { return database_; }

  TestServer address_;
  RecordingErrorHandler errors_;
  std::shared_ptr<TQuellarSrv> srv_;

 private:
  std::string database_;
};

}  // namespace quellar::test
