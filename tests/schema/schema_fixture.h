// The server fixture for the schema and account suites: a database of each
// test's own (test cases run side by side), the statements traced through
// bDebug, a second connection to inspect the server with, and the library's
// case setting restored after every test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {

inline const Value kNil;
inline Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

/// Turns the library's case sensitivity on or off for a scope.
class CaseSensitivity {
 public:
  explicit CaseSensitivity(bool on) : before_(Q_SETCASESENSITIVE(Value(on))) {}
  ~CaseSensitivity() { Q_SETCASESENSITIVE(Value(before_)); }
  CaseSensitivity(const CaseSensitivity&) = delete;
  CaseSensitivity& operator=(const CaseSensitivity&) = delete;

 private:
  bool before_;
};

class SchemaFixture : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    inspector_ = Connect();
    ASSERT_FALSE(inspector_->lError);
    srv_->bDebug = Value::NewCallback([this](Args& a) {
      sent_.push_back(Arg(a, 0).text());
      return Value();
    });
  }

  void TearDown() override {
    if (inspector_) inspector_->End();
    ServerFixture::TearDown();
  }

  /// A name of this test's own, short enough for any server name; `role`
  /// tells apart several names of one test.

  /// The first column of every row of a statement run on the second
  /// connection, as text without the padding of the query object.
  std::vector<std::string> Column(const std::string& statement) {
    std::vector<std::string> cells;
    auto query = inspector_->Query(statement);
    for (int64_t row = 1; row <= query->LastRec(); ++row) {
      query->GoTo(Value(static_cast<long long>(row)));
      Value cell = query->FieldGet(Value(1));
      cells.push_back(cell.isText() ? AllTrim(cell.text()) : AllTrim(cell.str()));
    }
    query->End();
    return cells;
  }
  /// The first cell of a statement's first row; "" when it has no rows.
  std::string Cell(const std::string& statement) {
    auto cells = Column(statement);
    return cells.empty() ? "" : cells.front();
  }
  /// A text as a quoted SQL literal (for the statements of the tests).
  static std::string Literal(const std::string& text) { return "'" + Replace(text, "'", "''") + "'"; }

  std::shared_ptr<TQuellarSrv> inspector_;
  std::vector<std::string> sent_;  ///< every statement srv_ sent, as bDebug saw it
};

}  // namespace quellar::test
