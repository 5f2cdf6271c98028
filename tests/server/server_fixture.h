// A server object connected to the throwaway server, working in a database of
// its own, with every error record kept instead of reported.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "tests/support/test_server.h"

namespace quellar::test {

class ServerFixture : public ::testing::Test {
 public:
  /// The record of a name nobody answers, raised for `operation`.
  static ErrorRecord MessageNotFound(int subCode, const std::string& operation) {
    ErrorRecord rec;
    rec.subsystem = "BASE";
    rec.subCode = subCode;
    rec.description = "Message not found";
    rec.operation = operation;
    return rec;
  }

  /// The record of a name a query object does not know.
  static ErrorRecord QueryMessageNotFound(int subCode, const std::string& name) {
    return MessageNotFound(subCode, "TQUELLYRQRY: " + name);
  }

 protected:
  void SetUp() override {
    address_ = TestServer::FromEnvironment();
    srv_ = Connect();
    ASSERT_FALSE(srv_->lError) << "cannot reach the test server";
    ASSERT_TRUE(srv_->SqlQuery("DROP DATABASE IF EXISTS " + Database()));
    ASSERT_TRUE(srv_->SqlQuery("CREATE DATABASE " + Database()));
    ASSERT_TRUE(srv_->SelectDB(Value(Database())));
    errors_.clear();
  }

  void TearDown() override {
    if (srv_) {
      auto cleanup = Connect();
      cleanup->SqlQuery("DROP DATABASE IF EXISTS " + Database());
      cleanup->End();
      srv_->End();
    }
  }

  std::shared_ptr<TQuellarSrv> Connect(const std::string& password) {
    return TQuellarSrv::New(Value(address_.host), Value(address_.user), Value(password), Value(address_.port));
  }
  std::shared_ptr<TQuellarSrv> Connect() { return Connect(address_.password); }

  /// A connection to the suite's database whose texts travel in `charset`.
  std::shared_ptr<TQuellarSrv> ConnectWithCharset(const std::string& charset) {
    auto srv =
        TQuellarSrv::New(Value(address_.host), Value(address_.user), Value(address_.password), Value(address_.port),
                         Value(0), Value(Database()), Value(), Options({{"charset", Value(charset)}}));
    EXPECT_FALSE(srv->lError);
    return srv;
  }

  /// A hash of connection options.
  static Value Options(std::vector<std::pair<const char*, Value>> entries) {
    Value options = Value::NewHash();
    for (auto& [key, value] : entries) options.put(Value(key), std::move(value));
    return options;
  }

  /// The test server's TLS file NAME.
  static Value TlsFile(const std::string& name) {
    const char* dir = std::getenv("QUELLAR_TEST_TLS_DIR");
    return Value(std::string(dir ? dir : "") + "/" + name);
  }

  /// Answers "yes" when the connection runs over TLS, "no" otherwise.
  static constexpr const char* kOverTlsQuery =
      "SELECT IF(VARIABLE_VALUE LIKE 'TLS%', 'yes', 'no') FROM information_schema.SESSION_STATUS "
      "WHERE VARIABLE_NAME = 'SSL_VERSION'";

  /// A name of the running test's own: ctest runs the cases side by side,
  /// each in a process of its own, so fixed names would clash.
  std::string OwnName(const std::string& role) const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string full = std::string(info->test_suite_name()) + "." + info->name();
    std::ostringstream hash;
    hash << std::hex << std::setw(8) << std::setfill('0') << (std::hash<std::string>{}(full)&0xffffffffu);
    return "q" + hash.str() + "_" + role;
  }
  virtual std::string Database() const { return OwnName("db"); }

  /// Runs a statement that prepares data; it must succeed.
  void Exec(const std::string& statement) { ASSERT_TRUE(srv_->SqlQuery(statement)) << statement; }

  std::shared_ptr<TQuellarQry> Query(const std::string& statement) { return srv_->Query(statement); }

  /// The error records raised since the last call, which forgets them.
  std::vector<ErrorRecord> TakeErrors() {
    std::vector<ErrorRecord> taken = errors_.records();
    errors_.clear();
    return taken;
  }

  static ErrorRecord Internal(int code, const std::string& extra = "") {
    ErrorRecord rec;
    rec.subsystem = "TQUELLAR";
    rec.subCode = code;
    rec.description = "Internal Error " + extra;
    return rec;
  }

  TestServer address_;
  RecordingErrorHandler errors_;
  std::shared_ptr<TQuellarSrv> srv_;
};

}  // namespace quellar::test
