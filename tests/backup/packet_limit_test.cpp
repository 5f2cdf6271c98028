// A table whose insert line is longer than the server's packet limit, on a
// server of the test's own whose limit is set low.
#include <gtest/gtest.h>

#include <algorithm>

#include "quellar/core/error.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "tests/backup/private_server.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {
namespace {

constexpr int kPacketLimit = 65536;

TEST(PacketLimit, TableLargerThanThePacketRestoresWhole) {
  PrivateServer server;
  const TestServer& at = server.address();
  RecordingErrorHandler errors;
  auto admin = TQuellarSrv::New(Value(at.host), Value(at.user), Value(at.password), Value(at.port));
  ASSERT_FALSE(admin->lError);
  ASSERT_TRUE(admin->SqlQuery("SET GLOBAL max_allowed_packet = " + std::to_string(kPacketLimit)));
  ASSERT_TRUE(admin->SqlQuery("CREATE DATABASE packets"));
  admin->End();

  // A connection made after the change works under the low limit.
  auto srv =
      TQuellarSrv::New(Value(at.host), Value(at.user), Value(at.password), Value(at.port), Value(), Value("packets"));
  ASSERT_FALSE(srv->lError);
  ASSERT_TRUE(srv->SqlQuery("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(100), b BLOB)"));
  ASSERT_TRUE(srv->SqlQuery(
      "INSERT INTO big SELECT seq, REPEAT(CONCAT('it''s ', seq), 3), UNHEX(REPEAT('00FF275C0A', seq % 40)) "
      "FROM seq_1_to_6000"));
  // The longest statement the server takes is two bytes shorter than its
  // packet limit (this one has kPacketLimit - 2).
  ASSERT_TRUE(srv->SqlQuery("DO '" + std::string(kPacketLimit - 7, 'x') + "'"));

  auto checksum = [&] {
    auto q = srv->Query("CHECKSUM TABLE big");
    std::string sum = q->FieldGet(Value(2)).str();
    q->End();
    return sum;
  };
  const std::string before = checksum();
  TempDir dir;
  const std::string dump = (dir / "big.sql").string();
  ASSERT_FALSE(srv->Backup(Value::NewArray({Value("big")}), Value(dump), Value(true)));
  ASSERT_TRUE(srv->SqlQuery("DROP TABLE big"));

  std::vector<size_t> inserts;
  srv->bDebug = Value::NewCallback([&](Args& a) {
    if (Arg(a, 0).text().rfind("INSERT INTO", 0) == 0) inserts.push_back(Arg(a, 0).text().size());
    return Value();
  });
  EXPECT_TRUE(srv->Restore(Value(dump)));
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
  EXPECT_EQ(checksum(), before);
  EXPECT_GT(inserts.size(), 5u);
  EXPECT_LE(*std::max_element(inserts.begin(), inserts.end()), static_cast<size_t>(kPacketLimit - 2));
  // Each statement but the last is filled to within one row group (at most
  // about 300 bytes here) of the limit.
  EXPECT_GT(*std::min_element(inserts.begin(), inserts.end() - 1), static_cast<size_t>(kPacketLimit - 400));
  srv->End();
}

}  // namespace
}  // namespace quellar::test
