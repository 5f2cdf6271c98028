// A server object in a database of the running test's own, with helpers to
// make tables, open query objects, record the statements the server object
// sends, and read a table back through the client layer, where NULL stays
// apart from the empty text and every byte is exact.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {

/// A cell read back: nothing for NULL.
using Cell = std::optional<std::string>;
using Rows = std::vector<std::vector<Cell>>;

inline void PrintTo(const Cell& cell, std::ostream* os) {
  if (cell)
    *os << '"' << *cell << '"';
  else
    *os << "NULL";
}

class TableFixture : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    auto log = sent_;
    srv_->bDebug = Value::NewCallback([log](Args& a) {
      log->push_back(Arg(a, 0).text());
      return Value();
    });
  }

  /// The statements sent since the last call, which forgets them.
  std::vector<std::string> Sent() {
    std::vector<std::string> taken = *sent_;
    sent_->clear();
    return taken;
  }

  /// Every row of a statement's result, read through the client layer.
  Rows Read(const std::string& statement) {
    Rows rows;
    auto reader = Connect();
    reader->SelectDB(Value(Database()));
    if (!reader->SqlQueryForResult(statement)) {
      ADD_FAILURE() << statement;
      return rows;
    }
    Value result = MYSQLSTORERESULT(reader->hMysql);
    const auto count = static_cast<uint64_t>(MYSQLNUMROWS(result).asInt());
    const size_t columns = static_cast<size_t>(MYSQLFIELDCOUNT(reader->hMysql).asInt());
    for (uint64_t r = 0; r < count; ++r) {
      const RawRow raw = RawRowAt(result, r);
      std::vector<Cell> row;
      for (size_t c = 0; c < columns; ++c) row.push_back(raw[c].isNull() ? Cell() : Cell(std::string(raw[c].bytes())));
      rows.push_back(std::move(row));
    }
    MYSQLFREERESULT(result);
    reader->End();
    return rows;
  }

 private:
  std::shared_ptr<std::vector<std::string>> sent_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace quellar::test
