// The dump as Backup writes it: header, table lines, database lines, each
// table's section, footer, and the statements that read the rows.
#include <gtest/gtest.h>

#include "quellar/core/date.h"
#include "tests/backup/backup_fixture.h"

namespace quellar::test {
namespace {

// Checks the text of the dump, the statements sent to read the rows and the calls made to
// bOnBackUp while Backup runs. The expected text is put together from kSessionLine, the table
// lines and a section such as kClientesSection, so a change in the layout has to be made in these
// pieces too. Backup returns true only where a test stops it; a finished backup and a refused one
// both return false, and the error records tell them apart.
class DumpLayoutTest : public BackupFixture {
 protected:
  void MakeClientes() {
    Exec("CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(10))");
    Exec("INSERT INTO clientes VALUES (1, 'Ann'), (2, 'Bob')");
  }
  // Takes the definition from the server itself, so the expected text follows the server's own
  // wording. The statement comes back over several lines and the dump holds it on one, hence the
  // removed line feeds.
  std::string CreationLine(const std::string& table) {
    auto query = inspector_->Query("SHOW CREATE TABLE `" + table + "`");
    // Fields are counted from 1: the second column of SHOW CREATE TABLE is the statement, the
    // first the table's name.
    std::string line = AllTrim(Replace(query->FieldGet(Value(2)).text(), "\n", ""));
    query->End();
    return line;
  }
};

// The order matters to a restore: the lock comes before the insert and is released before the end
// marker. The first line is 19 bytes long with its line end, which the structure test relies on to
// cut it off.
const std::string kClientesSection =
    "** BEGIN clientes\r\n"
    "\r\n\r\n--\r\n-- Dumping data for table clientes\r\n--\r\n\r\n\r\n"
    "LOCK TABLES `clientes` WRITE;\r\n"
    "INSERT INTO `clientes` (`id`,`name`) VALUES (1,'Ann'),(2,'Bob')\r\n"
    "\r\nUNLOCK TABLES\r\n\r\n** END clientes\r\n\r\n\r\n";

TEST_F(DumpLayoutTest, TableSectionWithoutStructure) {
  MakeClientes();
  // The arguments after the file are structure, overwrite, page size, header, footer and the stop
  // flag; kNil leaves one at its default.
  EXPECT_FALSE(srv_->Backup(List({Value("Clientes")}), Value(DumpPath()), kNil, kNil, kNil, Value(""), Value("END")));
  // The table line keeps the caller's spelling, Clientes, while the section uses clientes.
  EXPECT_EQ(FileText(DumpPath()), "\r\n" + kSessionLine + "** Table: Clientes\r\n\r\n\r\n" + kClientesSection + "END");
  EXPECT_TRUE(errors_.records().empty());
}

// The second table has a reserved word for its name and another for a column, so both work only
// while they stay quoted. It is also empty, which shows that the definition is written even when
// no data part follows.
TEST_F(DumpLayoutTest, StructureAddsTheDatabaseAndTheTableDefinition) {
  MakeClientes();
  Exec("CREATE TABLE `order` (`key` INT, `desc` VARCHAR(5))");
  EXPECT_FALSE(srv_->Backup(List({Value("clientes"), Value("order")}), Value(DumpPath()), Value(true), kNil, kNil,
                            Value(""), Value("END")));
  // substr(19) drops the line "** BEGIN clientes", because the DROP and CREATE lines belong
  // between it and the data part.
  const std::string expected = "\r\n" + kSessionLine +
                               "** Table: clientes\r\n** Table: order\r\n\r\n\r\n"
                               "** Create database **\r\nCREATE DATABASE IF NOT EXISTS `" +
                               Database() +
                               "`\r\n\r\n"
                               "** BEGIN clientes\r\nDROP TABLE IF EXISTS `clientes`\r\n" +
                               CreationLine("clientes") + "\r\n" + kClientesSection.substr(19) +
                               "** BEGIN order\r\nDROP TABLE IF EXISTS `order`\r\n" + CreationLine("order") +
                               "\r\n\r\nUNLOCK TABLES\r\n\r\n** END order\r\n\r\n\r\nEND";
  EXPECT_EQ(FileText(DumpPath()), expected);
  EXPECT_NE(CreationLine("order").find("`desc` varchar(5)"), std::string::npos) << "the backquotes stay";
}

// A header is followed by a line end, so an empty one leaves a blank line. A footer is written as
// given, and an empty one counts as none and brings the default.
TEST_F(DumpLayoutTest, HeaderAndFooter) {
  MakeClientes();
  const std::string body = kSessionLine + "** Table: clientes\r\n\r\n\r\n" + kClientesSection;
  const std::string defaultHeader = "-- CLASS TQuellar, for [x]Ondarax\r\n" + std::string(33, '-') + "\r\n\r\n";
  const std::string defaultFooter = "-- Dump completed on " + Date::Today().display() + " ";
  struct Case {
    const char* name;
    Value header, footer;
    // The default footer ends in the time of the run, so begins stops just before it and ends
    // holds only the line end.
    std::string begins, ends;
  };
  const Case cases[] = {
      {"defaults", kNil, kNil, defaultHeader + body + defaultFooter, "\r\n"},
      {"empty header", Value(""), Value(""), "\r\n" + body + defaultFooter, "\r\n"},
      {"own header and footer", Value("-- mine"), Value("-- done"), "-- mine\r\n" + body + "-- done", "-- done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(
        srv_->Backup(List({Value("clientes")}), Value(DumpPath()), kNil, Value(true), kNil, c.header, c.footer));
    const std::string text = FileText(DumpPath());
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins);
    // Without this check a text shorter than ends would make the subtraction below wrap around and
    // substr throw.
    ASSERT_GE(text.size(), c.ends.size());
    EXPECT_EQ(text.substr(text.size() - c.ends.size()), c.ends);
  }
  // The default footer's time: HH:MM:SS and the line end.
  ASSERT_FALSE(srv_->Backup(List({Value("clientes")}), Value(DumpPath()), kNil, Value(true)));
  const std::string text = FileText(DumpPath());
  // Eight bytes of time and two of line end, as in "12:34:56" with CR LF: the colons are at 2 and
  // 5, the line end at 8.
  const std::string time = text.substr(text.size() - 10);
  EXPECT_TRUE(time[2] == ':' && time[5] == ':' && time.substr(8) == "\r\n") << time;
}

// Without rows there is no comment block, no LOCK and no INSERT, but UNLOCK TABLES and the end
// marker are still written.
TEST_F(DumpLayoutTest, EmptyTableHasNoDataPart) {
  Exec("CREATE TABLE nada (id INT)");
  ASSERT_FALSE(srv_->Backup(List({Value("nada")}), Value(DumpPath()), kNil, kNil, kNil, Value(""), Value("END")));
  EXPECT_EQ(FileText(DumpPath()),
            "\r\n" + kSessionLine +
                "** Table: nada\r\n\r\n\r\n** BEGIN nada\r\n\r\nUNLOCK TABLES\r\n\r\n** END nada\r\n\r\n\r\nEND");
}

// The generated column s stands before b, which it is computed from, so the column list has to
// skip from a to b and the values must stay in step with it. For the first row the server works
// out v = 20, p = 11 and s = 'x!' by itself.
TEST_F(DumpLayoutTest, GeneratedColumnsAreLeftOut) {
  Exec(
      "CREATE TABLE g (id INT PRIMARY KEY, a INT, v INT AS (a * 2) VIRTUAL, p INT AS (a + 1) PERSISTENT, "
      "s VARCHAR(9) GENERATED ALWAYS AS (CONCAT(b, '!')) STORED, b VARCHAR(5))");
  Exec("INSERT INTO g (id, a, b) VALUES (1, 10, 'x'), (2, NULL, NULL)");
  const std::vector<std::string> rows = Rows("g");
  ASSERT_FALSE(srv_->Backup(List({Value("g")}), Value(DumpPath())));
  std::string insert;
  for (const std::string& line : Lines(FileText(DumpPath())))
    if (line.rfind("INSERT INTO", 0) == 0) insert = line;
  EXPECT_EQ(insert, "INSERT INTO `g` (`id`,`a`,`b`) VALUES (1,10,'x'),(2,NULL,NULL)");
  // A strict server takes the line as it is, and the restore gives the rows back.
  Exec("TRUNCATE TABLE g");
  Exec("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
  Exec(insert);
  EXPECT_EQ(Rows("g"), rows);
  Exec("TRUNCATE TABLE g");
  // The SQL mode belongs to a session, so it is set through srv_, the connection that Restore
  // uses.
  ASSERT_TRUE(srv_->SqlQuery("SET SESSION sql_mode = 'STRICT_ALL_TABLES'"));
  EXPECT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(Rows("g"), rows);
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

TEST_F(DumpLayoutTest, EachTableIsReadWithOneStatement) {
  // Whatever the page size, each table's rows come from one statement, in
  // the key's order where the table has a primary key; the page size is the
  // number of rows between two progress calls.
  Exec("CREATE TABLE seq (id INT PRIMARY KEY)");
  Exec("INSERT INTO seq SELECT seq FROM seq_1_to_1000");
  Exec("CREATE TABLE heap (id INT)");
  Exec("INSERT INTO heap SELECT seq FROM seq_1_to_1000");
  // Builds the expected progress calls: code 5, the table and the rows read so far, as in
  // "5|seq|500".
  const auto progress = [](const char* table, std::vector<int> at) {
    std::vector<std::string> calls;
    for (int rows : at) calls.push_back("5|" + std::string(table) + "|" + std::to_string(rows));
    return calls;
  };
  struct Case {
    Value pageSize;
    std::vector<int> calls;
  };
  // A call comes after each full page only. With 400 the last 200 rows bring none, with 1000 the
  // single page is reported although no rows follow, and with 5000 no page is ever filled. Without
  // a size the page is 500 rows.
  const Case cases[] = {
      {kNil, {500, 1000}},
      {Value(400), {400, 800}},
      {Value(1000), {1000}},
      {Value(5000), {}},
  };
  // Gives "(1),(2)" and so on up to "(1000)"; the comma after the last group is taken off.
  std::string groups;
  for (int id = 1; id <= 1000; ++id) groups += "(" + std::to_string(id) + "),";
  groups.pop_back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageSize.str());
    sent_.clear();
    backupCalls_.clear();
    ASSERT_FALSE(srv_->Backup(List({Value("seq"), Value("heap")}), Value(DumpPath()), kNil, Value(true), c.pageSize));
    EXPECT_EQ(SentBeginning("SELECT * FROM `seq`"), std::vector<std::string>{"SELECT * FROM `seq` ORDER BY `id`"});
    EXPECT_EQ(SentBeginning("SELECT * FROM `heap`"), std::vector<std::string>{"SELECT * FROM `heap`"});
    // The numbers after the name are how many tables there are and the position of this one,
    // counted from 1.
    std::vector<std::string> expected = {"1", "2|seq|2|1"};
    for (const std::string& call : progress("seq", c.calls)) expected.push_back(call);
    expected.emplace_back("2|heap|2|2");
    for (const std::string& call : progress("heap", c.calls)) expected.push_back(call);
    expected.push_back("3|" + DumpPath());
    EXPECT_EQ(backupCalls_, expected);
    std::vector<std::string> inserts;
    for (const std::string& line : Lines(FileText(DumpPath())))
      if (line.rfind("INSERT INTO", 0) == 0) inserts.push_back(line);
    EXPECT_EQ(inserts, (std::vector<std::string>{"INSERT INTO `seq` (`id`) VALUES " + groups,
                                                 "INSERT INTO `heap` (`id`) VALUES " + groups}));
  }
}

TEST_F(DumpLayoutTest, CallbacksAndTheStopFlag) {
  for (const char* t : {"a", "b", "c"}) {
    Exec(std::string("CREATE TABLE ") + t + " (id INT)");
    Exec(std::string("INSERT INTO ") + t + " VALUES (1), (2)");
  }
  const Value tables = List({Value("a"), Value("B"), Value("c")});

  // Run to the end: 1, 2 for each table, 3 with the file name.
  ASSERT_FALSE(srv_->Backup(tables, Value(DumpPath())));
  EXPECT_EQ(backupCalls_, (std::vector<std::string>{"1", "2|a|3|1", "2|b|3|2", "2|c|3|3", "3|" + DumpPath()}));

  // Stopped from the callback during the second table: its section is
  // closed without its rows, the third is not begun, nothing is written.
  Value stop(false);
  // Replaces the fixture's callback and records the code alone, so the calls below are shorter
  // than those above. The flag is raised at the start of table 2 of 3, before its rows are asked
  // for.
  srv_->bOnBackUp = Value::NewCallback([&](Args& a) {
    backupCalls_.push_back(AllTrim(Arg(a, 0).str()));
    if (Arg(a, 0).asInt() == 2 && Arg(a, 3).asInt() == 2) stop = Value(true);
    return Value();
  });
  backupCalls_.clear();
  sent_.clear();
  const std::string target = DumpPath("stopped.sql");
  // The flag is passed by address, so Backup can see the change the callback makes while it is
  // running.
  EXPECT_TRUE(srv_->Backup(tables, Value(target), kNil, kNil, kNil, kNil, kNil, &stop));
  // A stopped backup ends with code 0 in place of 3, and 3 is the call that would carry the file's
  // name.
  EXPECT_EQ(backupCalls_, (std::vector<std::string>{"1", "2", "2", "0"}));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(SentBeginning("SELECT * FROM `a`"), std::vector<std::string>{"SELECT * FROM `a`"});
  EXPECT_EQ(SentBeginning("SELECT * FROM `b`"), std::vector<std::string>{});
  EXPECT_EQ(SentBeginning("SELECT * FROM `c`"), std::vector<std::string>{});

  // Stopped before it begins: no table is read.
  backupCalls_.clear();
  sent_.clear();
  stop = Value(true);
  EXPECT_TRUE(srv_->Backup(tables, Value(target), kNil, kNil, kNil, kNil, kNil, &stop));
  EXPECT_EQ(backupCalls_, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(SentBeginning("SELECT * FROM"), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(target));

  // The caller's list stays as it was passed.
  EXPECT_EQ(tables.at(2).text(), "B");
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(DumpLayoutTest, Refusals) {
  Exec("CREATE TABLE t (id INT)");
  WriteFile(DumpPath("there.sql"), "kept");
  auto noDatabase = Connect();
  // Both connections report to the same callback, so the empty backupCalls_ below holds for either
  // of them.
  noDatabase->bOnBackUp = srv_->bOnBackUp;
  struct Case {
    const char* name;
    std::shared_ptr<TQuellarSrv> srv;
    Value tables, file, overwrite, pageSize;
    ErrorRecord expected;
  };
  // Each case breaks one rule and leaves the other arguments valid, so the error can come only
  // from that rule. Leaving overwrite out is the same as passing false.
  const Case cases[] = {
      {"no database", noDatabase, List({Value("t")}), Value(DumpPath("new.sql")), kNil, kNil, Internal(9018)},
      {"file exists", srv_, List({Value("t")}), Value(DumpPath("there.sql")), kNil, kNil, Internal(9020)},
      {"file exists, overwrite false", srv_, List({Value("t")}), Value(DumpPath("there.sql")), Value(false), kNil,
       Internal(9020)},
      {"empty list", srv_, List({}), Value(DumpPath("new.sql")), kNil, kNil, Internal(9021)},
      {"no list", srv_, kNil, Value(DumpPath("new.sql")), kNil, kNil, Internal(9021)},
      {"page size 0", srv_, List({Value("t")}), Value(DumpPath("new.sql")), kNil, Value(0),
       Internal(9030, "page size 0")},
      {"page size -5", srv_, List({Value("t")}), Value(DumpPath("new.sql")), kNil, Value(-5),
       Internal(9030, "page size -5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    backupCalls_.clear();
    EXPECT_FALSE(c.srv->Backup(c.tables, c.file, kNil, c.overwrite, c.pageSize));
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{c.expected});
    // The arguments are checked before the first call, so not even code 1 is reported.
    EXPECT_TRUE(backupCalls_.empty());
    EXPECT_FALSE(std::filesystem::exists(DumpPath("new.sql")));
    EXPECT_EQ(FileText(DumpPath("there.sql")), "kept");
  }
  // The cases still hold a pointer to this connection, so it is ended explicitly.
  noDatabase->End();
}

}  // namespace
}  // namespace quellar::test
