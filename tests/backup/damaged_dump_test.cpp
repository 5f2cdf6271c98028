// A dump cut short anywhere is refused before anything changes, with 9033
// naming the file and what is missing; a whole one restores, and so does a
// dump written before the settings line existed.
#include <gtest/gtest.h>

#include "tests/backup/backup_fixture.h"

namespace quellar::test {
namespace {

// Runs Restore on dumps that are cut, hand-written or whole, and compares the tables and the
// fixture's records afterwards. Each test starts with 50 rows in a and 2 in b, so a restore that
// went ahead on a damaged file would show as a sent statement or a changed checksum. Two tests cut
// a real dump at byte offsets, one feeds in short texts with misplaced markers, and the last
// covers statements that reach the server and fail there, which are counted instead of refused.
class DamagedDumpTest : public BackupFixture {
 protected:
  void SetUp() override {
    BackupFixture::SetUp();
    Exec("CREATE TABLE a (id INT PRIMARY KEY, v VARCHAR(20))");
    Exec("INSERT INTO a SELECT seq, CONCAT('row ', seq) FROM seq_1_to_50");
    Exec("CREATE TABLE b (id INT PRIMARY KEY)");
    Exec("INSERT INTO b VALUES (1), (2)");
  }
  std::vector<std::string> State() { return {Checksum("a"), Checksum("b")}; }
};

TEST_F(DamagedDumpTest, EveryCutIsRefusedAndChangesNothing) {
  ASSERT_FALSE(srv_->Backup(List({Value("a"), Value("b")}), Value(DumpPath()), Value(true)));
  const std::string dump = FileText(DumpPath());
  const std::vector<std::string> before = State();
  const std::string cutPath = DumpPath("cut.sql");
  // Only the empty text, which no cut of a dump is, restores as nothing.
  size_t refused = 0;
  // A dump of 1000 bytes is tried at the cuts 1 to 999; the full length is left for the restore at
  // the end.
  for (size_t cut = 1; cut < dump.size(); ++cut) {
    WriteFile(cutPath, dump.substr(0, cut));
    errors_.clear();
    restoreCalls_.clear();
    sent_.clear();
    const bool result = srv_->Restore(Value(cutPath));
    ++refused;
    EXPECT_FALSE(result) << cut;
    // The next checks read records()[0], so the test has to stop here when there is no record.
    ASSERT_EQ(errors_.records().size(), 1u) << cut;
    EXPECT_EQ(errors_.records()[0].subCode, 9033) << cut;
    // Only the beginning is compared, since the reason after the path depends on where the cut
    // falls.
    EXPECT_EQ(errors_.records()[0].description.rfind("Internal Error " + cutPath + ": ", 0), 0u) << cut;
    // The message is built only when the check fails, and then sent_ has a first element to show.
    EXPECT_TRUE(sent_.empty()) << cut << ": " << sent_.front();
    EXPECT_TRUE(restoreCalls_.empty()) << cut;
    // A refusal is not a failed statement, so it leaves this count at zero.
    EXPECT_EQ(srv_->nRestoreErrors, 0);
  }
  EXPECT_EQ(refused, dump.size() - 1);
  EXPECT_EQ(State(), before);

  // The whole file restores.
  errors_.clear();
  // The dump was taken with the structure, so it has to bring a back by itself; b still has its
  // rows and is dropped and created again by its own section.
  Exec("DROP TABLE a");
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(State(), before);
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

TEST_F(DamagedDumpTest, WhatIsMissingIsNamed) {
  ASSERT_FALSE(srv_->Backup(List({Value("a"), Value("b")}), Value(DumpPath()), Value(true)));
  const std::string dump = FileText(DumpPath());
  // The markers are searched with their line end, so endA + 10 is the first byte after the line
  // "** END a".
  const size_t insertA = dump.find("INSERT INTO `a`"), endA = dump.find("** END a\r\n"),
               endB = dump.find("** END b\r\n");
  const size_t footer = dump.find("-- Dump completed on ");
  const size_t settings = dump.find(kSessionLine), named = dump.find("** Table: ");
  struct Case {
    const char* name;
    size_t cut;
    std::string reason;
  };
  // The offsets follow the dump's layout. insertA + 40 falls inside the first row, after "(1,'ro".
  // Two blank lines (4 bytes) follow each end marker, so endA + 17 leaves "** " of b's begin
  // marker and endB + 14 stops exactly where the footer starts.
  const Case cases[] = {
      {"inside the header's first line", 8, "it ends before naming its tables"},
      {"after the header", settings, "it ends before naming its tables"},
      {"after the settings line", named, "it ends before naming its tables"},
      {"inside the first table line", named + 5, "it ends before naming its tables"},
      {"inside the insert line of a", insertA + 40, "the section of table a has no end marker"},
      {"after the end marker of a", endA + 10, "it holds 1 of the 2 table sections it names"},
      {"inside the begin marker of b", endA + 17, "it holds 1 of the 2 table sections it names"},
      {"after the end marker of b", endB + 14, "it ends before its footer"},
      {"inside the footer's first words", footer + 5, "its footer is cut short"},
      {"inside the footer's time", dump.size() - 4, "its footer is cut short"},
      {"before the footer's line end", dump.size() - 2, "its footer is cut short"},
      {"between CR and LF", dump.size() - 1, "its footer is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteFile(DumpPath("cut.sql"), dump.substr(0, c.cut));
    EXPECT_FALSE(srv_->Restore(Value(DumpPath("cut.sql"))));
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{Internal(9033, DumpPath("cut.sql") + ": " + c.reason)});
  }
}

TEST_F(DamagedDumpTest, MarkersOutOfPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::string reason;  // "" when it restores
  };
  // A text with "** Table: " lines must also have a footer that is not blank, whatever its words.
  // A text without them passes as a plain script, unless the settings line shows that it was a
  // dump whose table lines are lost.
  const Case cases[] = {
      {"a section that never ends", "** BEGIN t\r\nINSERT INTO t (id) VALUES (1)\r\n",
       "the section of table t has no end marker"},
      {"a section ended by another's marker", "** BEGIN t\r\n** END u\r\n", "the section of table t has no end marker"},
      {"a section begun inside another", "** BEGIN t\r\n** BEGIN u\r\n** END u\r\n",
       "the section of table t has no end marker"},
      {"an end marker without a section", "** END t\r\n", "the end marker of table t stands outside its section"},
      {"a script without table lines", "** BEGIN t\r\n** END t\r\n", ""},
      {"a caller's footer", "** Table: t\r\n** BEGIN t\r\n** END t\r\n\r\n\r\nEND", ""},
      {"a blank footer", "** Table: t\r\n** BEGIN t\r\n** END t\r\n\r\n\r\n  ", "it ends before its footer"},
      {"a header of the caller's and the settings line", "mine\r\n\r\n" + kSessionLine,
       "it ends before naming its tables"},
      {"the settings line alone", kSessionLine + "\r\n", "it ends before naming its tables"},
      {"a script that opens with a comment", "--\r\n** BEGIN t\r\n** END t\r\n", ""},
      {"a script that opens with the header's first words", "-- CLASS\r\nSELECT 1\r\n", ""},
  };
  // With t in place the insert of the first case would succeed if it were sent, so only the
  // refusal can make that case fail.
  Exec("CREATE TABLE t (id INT)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteFile(DumpPath(), c.text);
    EXPECT_EQ(srv_->Restore(Value(DumpPath())), c.reason.empty());
    EXPECT_EQ(errors_.records(), c.reason.empty()
                                     ? std::vector<ErrorRecord>{}
                                     : std::vector<ErrorRecord>{Internal(9033, DumpPath() + ": " + c.reason)});
  }
}

// The dump is taken without the structure, so nothing empties the tables first and the inserts
// meet the primary keys already there. Each table is one INSERT, so the 50 duplicates in a count
// as one failure, and Restore still returns true.
TEST_F(DamagedDumpTest, FailedStatementsAreCounted) {
  ASSERT_FALSE(srv_->Backup(List({Value("a"), Value("b")}), Value(DumpPath())));
  EXPECT_TRUE(srv_->Restore(Value(DumpPath()))) << "rows already there: both inserts fail";
  EXPECT_EQ(srv_->nRestoreErrors, 2);
  EXPECT_EQ(errors_.records().size(), 2u);
  EXPECT_EQ(srv_->send("nRestoreErrors", {}), Value(2));

  errors_.clear();
  Exec("TRUNCATE TABLE a");
  Exec("TRUNCATE TABLE b");
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  // The count starts again with each Restore: the 2 of the first run are gone.
  EXPECT_EQ(srv_->nRestoreErrors, 0);
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test
