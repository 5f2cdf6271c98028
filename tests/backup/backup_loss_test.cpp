// A backup is whole or it is not written: a connection lost at any round
// trip of it, or a statement of it that fails, ends it at once with one
// report, leaves the old dump in place and no file of its own behind, and
// sends nothing more (least of all in a new session).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quellar/client/errors.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {
namespace {

const std::string kOldDump = "the dump that was there\r\n";

class BackupLossTest : public BackupFixture {
 protected:
  void SetUp() override {
    BackupFixture::SetUp();
    // 1200 rows streamed in a snapshot, two under a read lock.
    CreateTables();
    Exec("INSERT INTO a SELECT seq, CONCAT('row ', seq) FROM seq_1_to_1200");
    Exec("INSERT INTO b VALUES (1, '2020-06-01 12:00:00'), (2, NULL)");
  }

  void CreateTables() {
    Exec("DROP TABLE IF EXISTS a, b");
    Exec("CREATE TABLE a (id INT PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");
    Exec("CREATE TABLE b (n INT, t TIMESTAMP NULL) ENGINE=MyISAM");
  }

  /// A server object in the test's database through the proxy.
  std::shared_ptr<TQuellarSrv> Victim(bool reConnect, bool tls) {
    Value options;
    if (tls) {
      options = Value::NewHash();
      options.put(Value("tls"), Value(true));
    }
    auto srv = TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password),
                                Value(proxy_.port()), Value(0), Value(Database()), Value(), options);
    EXPECT_FALSE(srv->lError);
    srv->lReConnect = reConnect;
    srv->bOnBackUp = Recorder(backupCalls_);
    return srv;
  }

  bool RunBackup(TQuellarSrv& srv) {
    WriteFile(DumpPath(), kOldDump);
    return srv.Backup(List({Value("a"), Value("b")}), Value(DumpPath()), Value(true), Value(true));
  }

  /// The names in the dump directory.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  /// Whether `sent` is where `clean` begins: nothing sent that the clean run
  /// did not send before it, nothing sent twice.
  static bool Prefix(const std::vector<std::string>& sent, const std::vector<std::string>& clean) {
    return sent.size() <= clean.size() && std::equal(sent.begin(), sent.end(), clean.begin());
  }

  /// After a lost connection: nothing more was sent, unless the connection
  /// was reopened (lReConnect), after which the next statement runs.
  void ExpectNothingMoreSent(TQuellarSrv& srv, bool reConnect, int k, const std::vector<std::string>& clean) {
    EXPECT_EQ(srv.lReConnect, reConnect);
    EXPECT_TRUE(Prefix(proxy_.Statements(), clean)) << proxy_.Statements().size();
    if (!reConnect) {
      EXPECT_EQ(proxy_.RoundTrips(), k) << "nothing is sent after the loss";
      return;
    }
    EXPECT_TRUE(srv.SqlQuery("DO 1"));
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  }

  // What the proxy saw of a backup that no cut ended.
  struct CleanRun {
    int trips = 0;
    int64_t bytes = 0;
    std::vector<std::string> statements;
  };
  CleanRun RunClean(bool tls) {
    auto srv = Victim(true, tls);
    proxy_.Reset();
    EXPECT_FALSE(RunBackup(*srv));
    const CleanRun run{proxy_.RoundTrips(), proxy_.Bytes(), proxy_.Statements()};
    srv->End();
    EXPECT_TRUE(proxy_.AwaitIdle());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    return run;
  }

  // A backup the proxy cut: false, one report of the lost connection, the
  // old dump as it was and no file of the backup's own.
  void ExpectOneLossAndTheOldDump(bool result, bool tls) {
    EXPECT_FALSE(result);
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "MYSQL");
    EXPECT_TRUE(IsConnectionLost(errors[0].subCode) || (tls && errors[0].subCode == 2026)) << errors[0].subCode;
    EXPECT_EQ(FileText(DumpPath()), kOldDump);
    EXPECT_EQ(Files(), std::vector<std::string>{"dump.sql"});
  }

  LossProxy proxy_;
};

TEST_F(BackupLossTest, ALostConnectionAtAnyRoundTripLeavesTheOldDump) {
  for (const bool tls : {false, true}) {
    const CleanRun run = RunClean(tls);
    const int trips = run.trips;
    const std::vector<std::string>& clean = run.statements;
    ASSERT_NE(FileText(DumpPath()), kOldDump);
    ASSERT_GE(trips, 15);
    int cuts = 0;
    for (const bool reConnect : {false, true}) {
      for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
        for (int k = 1; k <= trips; ++k) {
          SCOPED_TRACE("tls " + std::to_string(tls) + ", lReConnect " + std::to_string(reConnect) + ", cut at " +
                       std::to_string(k) + " of " + std::to_string(trips) +
                       (where == LossProxy::Cut::kBeforeRequest ? " before" : " after") + " the request");
          auto srv = Victim(reConnect, tls);
          TakeErrors();
          backupCalls_.clear();
          proxy_.Reset();
          proxy_.CutAt(k, where);
          const bool result = RunBackup(*srv);
          // Over TLS the proxy sees records, whose number may differ from one run to the next.
          if (!proxy_.HasCut()) {
            EXPECT_TRUE(tls);
            srv->End();
            ASSERT_TRUE(proxy_.AwaitIdle());
            continue;
          }
          ++cuts;
          ExpectOneLossAndTheOldDump(result, tls);
          for (const std::string& call : backupCalls_)
            EXPECT_TRUE(call == "1" || call.rfind("2|", 0) == 0 || call.rfind("5|", 0) == 0) << call;
          if (!tls) ExpectNothingMoreSent(*srv, reConnect, k, clean);
          srv->End();
          ASSERT_TRUE(proxy_.AwaitIdle());
        }
      }
    }
    EXPECT_GE(cuts, 4 * (trips - 2));
  }
}

TEST_F(BackupLossTest, ALostConnectionInsideTheStreamedRowsLeavesTheOldDump) {
  // One statement carries a whole table: the connection is cut after every
  // few hundred bytes of the backup, most of them inside the rows of a.
  for (const bool tls : {false, true}) {
    const CleanRun run = RunClean(tls);
    const int64_t whole = run.bytes;
    const std::vector<std::string>& clean = run.statements;
    for (const bool reConnect : {false, true}) {
      for (int64_t cut = whole / 97; cut < whole; cut += whole / 97) {
        SCOPED_TRACE("tls " + std::to_string(tls) + ", lReConnect " + std::to_string(reConnect) + ", cut after " +
                     std::to_string(cut) + " of " + std::to_string(whole) + " bytes");
        auto srv = Victim(reConnect, tls);
        TakeErrors();
        backupCalls_.clear();
        proxy_.Reset();
        proxy_.CutAfterBytes(cut);
        const bool result = RunBackup(*srv);
        ASSERT_TRUE(proxy_.HasCut());
        ExpectOneLossAndTheOldDump(result, tls);
        if (!tls) {
          EXPECT_TRUE(Prefix(proxy_.Statements(), clean)) << proxy_.Statements().size();
        }
        if (reConnect) {
          EXPECT_TRUE(srv->SqlQuery("DO 1"));
          EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        } else {
          EXPECT_TRUE(proxy_.AwaitIdle()) << "no connection is made after the loss";
        }
        srv->End();
        ASSERT_TRUE(proxy_.AwaitIdle());
      }
    }
  }
}

TEST_F(BackupLossTest, AStopPartWayReadsLittleOfTheRestOfTheTable) {
  // About 100 MB of rows, several times what the sockets on the way (the
  // proxy's two connections) hold: stopped after the first 500, the backup
  // interrupts its statement rather than read the rest, and the connection
  // goes on as before it; the same interruption from another connection is
  // a failure, reported, after the rows on their way. A table whose rows
  // have all been sent already is read to its end instead.
  Exec("CREATE TABLE big (id INT PRIMARY KEY, pad VARCHAR(150)) ENGINE=InnoDB");
  Exec("INSERT INTO big SELECT seq, REPEAT('p', 150) FROM seq_1_to_600000");
  for (const bool tls : {false, true}) {
    auto srv = Victim(true, tls);
    proxy_.Reset();
    ASSERT_FALSE(srv->Backup(List({Value("big")}), Value(DumpPath("whole.sql")), kNil, Value(true)));
    const int64_t whole = proxy_.Bytes();
    ASSERT_GT(whole, 90'000'000);
    auto id = srv->Query("SELECT CONNECTION_ID()");
    const std::string connection = AllTrim(id->FieldGet(Value(1)).str());
    id->End();
    struct Case {
      const char* name;
      const char* table;
      bool interruptedElsewhere;
    };
    const Case cases[] = {
        {"stopped in a large table", "big", false},
        {"stopped in a table sent whole", "a", false},
        {"interrupted by another connection", "big", true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tls ? " over TLS" : ""));
      ASSERT_TRUE(srv->SqlQuery("SET SESSION time_zone = '+03:00'"));
      Value stop(false);
      backupCalls_.clear();
      srv->bOnBackUp = Value::NewCallback([&](Args& a) {
        backupCalls_.push_back(AllTrim(Arg(a, 0).str()));
        if (Arg(a, 0).asInt() != 5 || backupCalls_.size() > 3) return Value();  // the first 500 rows only
        if (c.interruptedElsewhere) {
          EXPECT_TRUE(inspector_->SqlQuery("KILL QUERY " + connection));
        } else {
          stop = Value(true);
        }
        return Value();
      });
      WriteFile(DumpPath(), kOldDump);
      TakeErrors();
      proxy_.Reset();
      const bool result = srv->Backup(List({Value(c.table), Value("b")}), Value(DumpPath()), kNil, Value(true), kNil,
                                      kNil, kNil, &stop);
      if (std::string(c.table) == "big") {
        EXPECT_LT(proxy_.Bytes(), whole / 3);
      }
      EXPECT_EQ(FileText(DumpPath()), kOldDump);
      EXPECT_EQ(Files(), (std::vector<std::string>{"dump.sql", "whole.sql"}));
      if (c.interruptedElsewhere) {
        EXPECT_FALSE(result);
        const std::vector<ErrorRecord> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].subCode, 1317);
        EXPECT_EQ(std::count(backupCalls_.begin(), backupCalls_.end(), "0"), 0);
      } else {
        EXPECT_TRUE(result);
        EXPECT_EQ(backupCalls_, (std::vector<std::string>{"1", "2", "5", "0"}));
      }
      auto q = srv->Query("SELECT @@SESSION.time_zone, @@in_transaction, COUNT(*) FROM b");
      EXPECT_EQ(AllTrim(q->FieldGet(Value(1)).str()), "+03:00");
      EXPECT_EQ(q->FieldGet(Value(2)).asInt(), 0);
      EXPECT_EQ(q->FieldGet(Value(3)).asInt(), 2);
      q->End();
      EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    }
    srv->End();
    ASSERT_TRUE(proxy_.AwaitIdle());
  }
}

TEST_F(BackupLossTest, ARestoreThatLosesItsConnectionStopsThere) {
  ASSERT_FALSE(srv_->Backup(List({Value("a"), Value("b")}), Value(DumpPath("whole.sql")), Value(true)));
  const std::vector<std::string> tables = {"a", "b"};
  std::vector<std::vector<std::string>> dumped, before;
  for (const std::string& t : tables) dumped.push_back(Rows(t));
  const auto reset = [&] {
    CreateTables();
    Exec("INSERT INTO a VALUES (7, 'before')");
    Exec("INSERT INTO b VALUES (7, '1999-01-01 00:00:00')");
  };
  reset();
  for (const std::string& t : tables) before.push_back(Rows(t));
  // What a table holds: the dump's rows, its rows before, or something else
  // (no table, no rows, a part of them).
  const auto states = [&] {
    std::string seen;
    for (size_t i = 0; i < tables.size(); ++i) {
      const bool there = Cell(
                             "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                             "TABLE_NAME = '" +
                             tables[i] + "'") == "1";
      const std::vector<std::string> rows = there ? Rows(tables[i]) : std::vector<std::string>{};
      seen += there && rows == dumped[i] ? 'R' : there && rows == before[i] ? 'B' : 'X';
    }
    return seen;
  };
  int trips = 0;
  std::vector<std::string> clean;
  {
    auto srv = Victim(true, false);
    proxy_.Reset();
    EXPECT_TRUE(srv->Restore(Value(DumpPath("whole.sql"))));
    trips = proxy_.RoundTrips();
    clean = proxy_.Statements();
    srv->End();
    ASSERT_TRUE(proxy_.AwaitIdle());
    ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    ASSERT_EQ(states(), "RR");
    ASSERT_GE(trips, 12);
  }
  for (const bool reConnect : {false, true}) {
    for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
      for (int k = 1; k <= trips; ++k) {
        SCOPED_TRACE("lReConnect " + std::to_string(reConnect) + ", cut at " + std::to_string(k) + " of " +
                     std::to_string(trips) + (where == LossProxy::Cut::kBeforeRequest ? " before" : " after") +
                     " the request");
        reset();
        auto srv = Victim(reConnect, false);
        TakeErrors();
        proxy_.Reset();
        proxy_.CutAt(k, where);
        EXPECT_FALSE(srv->Restore(Value(DumpPath("whole.sql"))));
        EXPECT_TRUE(proxy_.HasCut());
        const std::vector<ErrorRecord> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << errors[0].subCode;
        ExpectNothingMoreSent(*srv, reConnect, k, clean);
        srv->End();
        ASSERT_TRUE(proxy_.AwaitIdle());
        // The tables before the one being restored are whole, those after
        // it untouched; the one at the cut may be anything in between.
        const std::string seen = states();
        EXPECT_TRUE(seen == "BB" || seen == "XB" || seen == "RB" || seen == "RX" || seen == "RR") << seen;
        EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
      }
    }
  }
}

TEST_F(BackupLossTest, AFailedStatementEndsTheBackupAndGivesTheSessionBack) {
  // The view's row 700 fails on the server (1242: the subquery gives two
  // rows), after the rows before it have been read.
  Exec("CREATE VIEW bad AS SELECT id, IF(id = 700, (SELECT 1 UNION SELECT 2), 0) AS x FROM a");
  struct Case {
    const char* name;
    std::vector<Value> tables;
    int code;
  };
  const Case cases[] = {
      {"a row the server refuses", {Value("a"), Value("bad"), Value("b")}, 1242},
      {"a table that is not there", {Value("a"), Value("missing"), Value("b")}, 1146},
  };
  srv_->bOnBackUp = Value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(srv_->SqlQuery("SET SESSION sql_mode = 'ANSI_QUOTES', time_zone = '+05:00'"));
    WriteFile(DumpPath(), kOldDump);
    TakeErrors();
    sent_.clear();
    EXPECT_FALSE(srv_->Backup(List(c.tables), Value(DumpPath()), Value(true), Value(true)));
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subCode, c.code);
    EXPECT_EQ(FileText(DumpPath()), kOldDump);
    EXPECT_EQ(Files(), std::vector<std::string>{"dump.sql"});
    EXPECT_EQ(SentBeginning("SELECT * FROM `b`"), std::vector<std::string>{}) << "the backup stops there";
    // The caller's settings are back and no lock or snapshot is held: the
    // connection reaches the other tables.
    auto q = srv_->Query("SELECT @@SESSION.sql_mode, @@SESSION.time_zone, @@in_transaction, COUNT(*) FROM b");
    EXPECT_EQ(AllTrim(q->FieldGet(Value(1)).str()), "ANSI_QUOTES");
    EXPECT_EQ(AllTrim(q->FieldGet(Value(2)).str()), "+05:00");
    EXPECT_EQ(q->FieldGet(Value(3)).asInt(), 0);
    EXPECT_EQ(q->FieldGet(Value(4)).asInt(), 2);
    q->End();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  }
}

}  // namespace
}  // namespace quellar::test
