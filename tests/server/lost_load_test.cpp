// A connection killed while a query reads its result: the load reports
// what happened, holds no result, and the server object goes on with a new
// connection.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "quellar/client/client.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

class LostLoadTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    // The rows before the 300th fill the network buffer, so the client is
    // reading the result when the server pauses; the pause ends when the
    // connection is killed.
    Exec("CREATE TABLE base (id INT NOT NULL PRIMARY KEY, name VARCHAR(600) NOT NULL)");
    Exec("INSERT INTO base SELECT seq, REPEAT('n', 500) FROM seq_1_to_600");
    Exec("CREATE VIEW slow AS SELECT id, name, IF(id = 300, SLEEP(20), 0) AS pause FROM base");
  }

  /// Kills, from a connection of its own, the connection that runs
  /// `statement` as soon as it is seen running; false when it never is.
  bool KillWhenRunning(const std::string& statement) {
    auto killer = Connect();
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!killer->SqlQueryForResult("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = '" + statement +
                                     "' AND TIME_MS > 300"))
        break;
      const Value result = MYSQLSTORERESULT(killer->hMysql);
      const RawRow row = RawRowAt(result, 0);
      const std::string id = row ? std::string(row[0].bytes()) : "";
      MYSQLFREERESULT(result);
      if (!id.empty()) {
        const bool killed = killer->SqlQuery("KILL " + id);
        killer->End();
        return killed;
      }
    }
    killer->End();
    return false;
  }
};

TEST_F(LostLoadTest, AConnectionKilledWhileTheResultIsReadIsReported) {
  bool killed = false;
  std::thread killer([&] { killed = KillWhenRunning("SELECT * FROM slow"); });
  auto q = Query("SELECT * FROM slow");
  killer.join();
  ASSERT_TRUE(killed);
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  // The server's word that it killed the connection, or the client's that
  // the connection was lost while the rows were read.
  EXPECT_TRUE(errors[0].subCode == 1927 || IsConnectionLost(errors[0].subCode)) << errors[0].subCode;
  EXPECT_EQ(q->hResult, Value(0));
  EXPECT_EQ(q->FCount(), 0);
  q->End();

  // The connection has been reopened: the next statement runs.
  EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test
