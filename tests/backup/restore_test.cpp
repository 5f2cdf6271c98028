// Restore: which lines run and in what order, its callbacks and stop flag,
// dumps written before names were quoted, and its refusal.
#include <gtest/gtest.h>

#include "tests/backup/backup_fixture.h"

namespace quellar::test {
namespace {

// Backup returns false when it succeeds and Restore returns true, which is why the tests assert
// them in opposite ways.
class RestoreTest : public BackupFixture {};

TEST_F(RestoreTest, RunsTheStatementLinesOnceEachInOrder) {
  Exec("CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(10))");
  Exec("INSERT INTO clientes VALUES (1, 'Ann'), (2, 'Bob')");
  ASSERT_FALSE(srv_->Backup(List({Value("clientes")}), Value(DumpPath()), Value(true)));
  auto create = inspector_->Query("SHOW CREATE TABLE clientes");
  // The dump holds the creation statement on one line, so the line ends of SHOW CREATE TABLE are
  // taken out before the two are compared.
  const std::string creation = AllTrim(Replace(create->FieldGet(Value(2)).text(), "\n", ""));
  create->End();
  Exec("DROP TABLE clientes");
  // Another database is made current, so that the check of cDBName below passes only if Restore
  // itself moves to the database named in the dump.
  ASSERT_TRUE(srv_->SelectDB(Value("information_schema")));

  // Both settings differ from what the dump's settings line is expected to leave behind, so a
  // session that was not set back would show in the last statement sent.
  ASSERT_TRUE(srv_->SqlQuery("SET SESSION sql_mode = 'ANSI_QUOTES', time_zone = '+02:00'"));

  // The statements sent by Backup are dropped from the record; what follows belongs to Restore
  // alone.
  sent_.clear();
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  // The caller's session is read before the dump's settings line runs and
  // set back after the last line.
  ASSERT_EQ(sent_.size(), 9u);
  // rfind with position 0 matches only at the beginning of the text. The statement is checked in
  // two parts, because the character set values between them depend on the connection.
  EXPECT_EQ(sent_.back().rfind("SET SESSION sql_mode = 'ANSI_QUOTES', character_set_client = ", 0), 0u) << sent_.back();
  EXPECT_NE(sent_.back().find(", time_zone = '+02:00', foreign_key_checks = 1"), std::string::npos) << sent_.back();
  // The statement that sets the session back has been checked, so it is removed and the other
  // eight can be compared as a whole, in order.
  sent_.pop_back();
  EXPECT_EQ(sent_,
            (std::vector<std::string>{
                "SELECT @@SESSION.sql_mode, @@SESSION.character_set_client, "
                "@@SESSION.collation_connection, @@SESSION.character_set_results, "
                "@@SESSION.time_zone, @@SESSION.foreign_key_checks",
                kSessionLine.substr(0, kSessionLine.size() - 2), "CREATE DATABASE IF NOT EXISTS `" + Database() + "`",
                "DROP TABLE IF EXISTS `clientes`", creation, "LOCK TABLES `clientes` WRITE",
                "INSERT INTO `clientes` (`id`,`name`) VALUES (1,'Ann'),(2,'Bob')", "UNLOCK TABLES"}));
  // No USE is among the recorded statements, yet the connection must end up in the database of the
  // dump.
  EXPECT_EQ(srv_->cDBName, Database());
  EXPECT_EQ(Column("SELECT name FROM clientes ORDER BY id"), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RestoreTest, CallbacksFollowTheLinesAndTheTableName) {
  Exec("CREATE TABLE t (id INT)");
  WriteFile(DumpPath(), "-- head\r\n** BEGIN t\r\nINSERT INTO t (id) VALUES (1)\r\n** END t\r\n");
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(restoreCalls_, (std::vector<std::string>{"1", "3||5|1", "3||5|2", "3|t|5|3", "3|t|5|4", "3|t|5|5", "4"}));
}

TEST_F(RestoreTest, StopFlag) {
  Exec("CREATE TABLE t (id INT)");
  WriteFile(DumpPath(),
            "INSERT INTO t (id) VALUES (1)\r\nINSERT INTO t (id) VALUES (2)\r\nINSERT INTO t (id) VALUES (3)");
  struct Case {
    const char* name;
    int stopAtLine;  // 0: stopped before the restore
    std::vector<std::string> calls;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"from the callback at line 2", 2, {"1", "3||3|1", "3||3|2", "0"}, {"1", "2"}},
      {"before it begins", 0, {"1", "0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table and the recorded calls are shared by the cases, so both are emptied before each
    // one.
    Exec("TRUNCATE TABLE t");
    Value stop(c.stopAtLine == 0);
    restoreCalls_.clear();
    // The callback changes stop while Restore is running, and Restore sees the change because it
    // was given the address of stop. Numbers are trimmed, since str() may pad them; texts are kept
    // as they are.
    srv_->bOnRestore = Value::NewCallback([&](Args& a) {
      std::string call = AllTrim(Arg(a, 0).str());
      for (size_t i = 1; i < a.size(); ++i) call += "|" + (a[i].isText() ? a[i].text() : AllTrim(a[i].str()));
      restoreCalls_.push_back(call);
      if (Arg(a, 0).asInt() == 3 && Arg(a, 3).asInt() == c.stopAtLine) stop = Value(true);
      return Value();
    });
    EXPECT_FALSE(srv_->Restore(Value(DumpPath()), &stop));
    EXPECT_EQ(restoreCalls_, c.calls);
    EXPECT_EQ(Column("SELECT id FROM t ORDER BY id"), c.ids);
  }
}

TEST_F(RestoreTest, MissingAndEmptyFiles) {
  // A file that is not there is refused before the first callback, so not even the opening call 1
  // is made.
  EXPECT_FALSE(srv_->Restore(Value(DumpPath("missing.sql"))));
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{Internal(9020)});
  EXPECT_TRUE(restoreCalls_.empty());

  errors_.clear();
  WriteFile(DumpPath("empty.sql"), "");
  EXPECT_TRUE(srv_->Restore(Value(DumpPath("empty.sql"))));
  // An empty file is no error: it counts as one empty line, with a line call between the opening
  // and the closing one.
  EXPECT_EQ(restoreCalls_, (std::vector<std::string>{"1", "3||1|1", "4"}));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RestoreTest, BackupAndRestoreByName) {
  Exec("CREATE TABLE t (id INT)");
  Exec("INSERT INTO t VALUES (7)");
  EXPECT_EQ(srv_->send("Backup", {List({Value("t")}), Value(DumpPath())}), Value(false));
  Exec("TRUNCATE TABLE t");
  EXPECT_EQ(srv_->send("Restore", {Value(DumpPath())}), Value(true));
  EXPECT_EQ(Column("SELECT id FROM t"), std::vector<std::string>{"7"});
  // Here the stop flag is passed as a plain value that is already true, so the restore is refused
  // before its first line.
  EXPECT_EQ(srv_->send("Restore", {Value(DumpPath()), Value(true)}), Value(false)) << "stopped before it began";
}

TEST_F(RestoreTest, DataThatReadsLikeAStatementStaysData) {
  Exec("CREATE TABLE notes (id INT, note VARCHAR(60))");
  // Both texts hold words that Restore acts on when they begin a line. In the dump they stand
  // inside the insert line, so they must neither change the current database nor the table name.
  Exec("INSERT INTO notes VALUES (1, 'CREATE DATABASE IF NOT EXISTS elsewhere'), (2, '** BEGIN other DROP TABLE')");
  ASSERT_FALSE(srv_->Backup(List({Value("notes")}), Value(DumpPath()), Value(true)));
  Exec("DROP TABLE notes");
  sent_.clear();
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(srv_->cDBName, Database());
  // The single match is the dump's own line; a second one would mean that the text of row 1 had
  // been run.
  EXPECT_EQ(SentBeginning("CREATE DATABASE").size(), 1u);
  EXPECT_EQ(Column("SELECT note FROM notes ORDER BY id"),
            (std::vector<std::string>{"CREATE DATABASE IF NOT EXISTS elsewhere", "** BEGIN other DROP TABLE"}));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RestoreTest, DatabaseNamesAreReadBackWhole) {
  // Blanks, quotes, a backquote and a letter beyond ASCII; the last word
  // alone ("7") would be another database.
  const std::string name = OwnName("ed") + " it's `q` ñ 7";
  Exec("CREATE DATABASE " + Quoted(name));
  Exec("CREATE TABLE " + Quoted(name) + ".t (id INT)");
  Exec("INSERT INTO " + Quoted(name) + ".t VALUES (1), (2)");
  ASSERT_TRUE(srv_->SelectDB(Value(name)));
  ASSERT_FALSE(srv_->Backup(List({Value("t")}), Value(DumpPath()), Value(true)));
  Exec("DROP DATABASE " + Quoted(name));
  // The current database has just been dropped, so the connection needs an existing one before
  // Restore creates the old one again.
  ASSERT_TRUE(srv_->SelectDB(Value(Database())));

  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(srv_->cDBName, name);
  EXPECT_EQ(Column("SELECT id FROM " + Quoted(name) + ".t ORDER BY id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
  Exec("DROP DATABASE " + Quoted(name));
}

TEST_F(RestoreTest, InsertLineLongerThanAPieceOfTheFileRestoresWhole) {
  // About 4 MB of rows: the insert line is read in pieces and sent as one
  // statement, which the server's limit (far above it) takes.
  Exec("CREATE TABLE big (id INT PRIMARY KEY, v VARCHAR(200))");
  // The expression puts a quote and a backslash in every repeat, so the long line is full of
  // characters the dump has to escape, wherever a piece of the file happens to end.
  Exec("INSERT INTO big SELECT seq, REPEAT(CONCAT('it''s \\\\ ', seq), 10) FROM seq_1_to_30000");
  const std::string sum = Checksum("big");
  ASSERT_FALSE(srv_->Backup(List({Value("big")}), Value(DumpPath())));
  // Guards the premise of the test: with a shorter dump the insert line might fit in one piece.
  ASSERT_GT(FileText(DumpPath()).size(), size_t{3} << 20);
  Exec("TRUNCATE TABLE big");
  sent_.clear();
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  // Reading in pieces must not show in what is sent: the whole line fits the server's limit, so it
  // goes as one INSERT.
  EXPECT_EQ(SentBeginning("INSERT INTO").size(), 1u);
  EXPECT_EQ(Checksum("big"), sum);
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

TEST_F(RestoreTest, DumpWrittenBeforeNamesWereQuoted) {
  // Neither the database nor the table and column names are quoted, one line ends in a semicolon
  // while the others do not, and the quote in it's is escaped with a backslash. All of these have
  // to be read as they stand.
  const std::string dump =
      "-- CLASS TQuellar, for [x]Ondarax\r\n---------------------------------\r\n\r\n** Table: clientes\r\n\r\n\r\n"
      "** Create database **\r\nCREATE DATABASE IF NOT EXISTS " +
      Database() +
      "\r\n\r\n** BEGIN clientes\r\nDROP TABLE IF EXISTS clientes\r\n"
      "CREATE TABLE clientes (  id int(11) NOT NULL,  name varchar(10) DEFAULT NULL,  PRIMARY KEY (id)) "
      "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4\r\n\r\n\r\n--\r\n-- Dumping data for table clientes\r\n--\r\n\r\n\r\n"
      "LOCK TABLES clientes WRITE;\r\nINSERT INTO clientes (id,name) VALUES (1,'Ann'),(2,'it\\'s')\r\n\r\n"
      "UNLOCK TABLES\r\n\r\n** END clientes\r\n\r\n\r\n-- Dump completed on 08/01/10 12:39:19\r\n";
  WriteFile(DumpPath(), dump);
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(Column("SELECT name FROM clientes ORDER BY id"), (std::vector<std::string>{"Ann", "it's"}));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RestoreTest, DumpWrittenBeforeItsSettingsLine) {
  // Names quoted, the database not, no settings line: the caller's session
  // reads it, as it was written.
  const std::string dump =
      "-- CLASS TQuellar, for [x]Ondarax\r\n---------------------------------\r\n\r\n** Table: clientes\r\n\r\n\r\n"
      "** Create database **\r\nCREATE DATABASE IF NOT EXISTS " +
      Database() +
      "\r\n\r\n** BEGIN clientes\r\nDROP TABLE IF EXISTS `clientes`\r\n"
      "CREATE TABLE `clientes` (  `id` int(11) NOT NULL,  `name` varchar(10) DEFAULT NULL,  PRIMARY KEY (`id`)) "
      "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4\r\n\r\n\r\n--\r\n-- Dumping data for table clientes\r\n--\r\n\r\n\r\n"
      "LOCK TABLES `clientes` WRITE;\r\nINSERT INTO `clientes` (`id`,`name`) VALUES (1,'Ann'),(2,'it\\'s')\r\n\r\n"
      "UNLOCK TABLES\r\n\r\n** END clientes\r\n\r\n\r\n-- Dump completed on 12/24/26 12:39:19\r\n";
  WriteFile(DumpPath(), dump);
  // The dump is restored from another database, so the unquoted name in its CREATE DATABASE line
  // has to be read for the rows to reach the right table.
  ASSERT_TRUE(srv_->SelectDB(Value("information_schema")));
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(srv_->cDBName, Database());
  EXPECT_EQ(Column("SELECT name FROM clientes ORDER BY id"), (std::vector<std::string>{"Ann", "it's"}));
  EXPECT_EQ(srv_->nRestoreErrors, 0);
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test
