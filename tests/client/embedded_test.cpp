// The embedded server, started in a temporary data directory, side by side
// with a connection to the throwaway server in the same process. It runs
// once per process, so its data directory is made for the first test that
// needs it and kept until the process ends; the starts that must fail run in
// child processes of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "quellar/core/settings.h"
#include "tests/client/client_fixture.h"
#include "tests/client/every_type.h"
#include "tests/support/embedded_data.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {
namespace {

Value TextArray(const std::vector<std::string>& texts) {
  Value array = Value::NewArray();
  for (const std::string& text : texts) array.push(Value(text));
  return array;
}

Value Embedded(const Value& db = {}) {
  return MYSQLEMBEDDED(db, TextArray(ProcessEmbeddedOptions()), TextArray({"quellar_test"}));
}

// The remote connection and database come from the client fixture; the
// embedded server gets a database of the same name.
class EmbeddedServer : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    e_ = Embedded();
    ASSERT_GT(e_.asInt(), 0);
    ASSERT_EQ(MYSQLGETERRNO(e_).asInt(), 0) << MYSQLERROR(e_).text();
    ASSERT_TRUE(Exec(e_, "DROP DATABASE IF EXISTS " + database()));
    ASSERT_TRUE(Exec(e_, "CREATE DATABASE " + database()));
    ASSERT_EQ(MYSQLSELECTDB(e_, Value(database())).asInt(), 0) << MYSQLERROR(e_).text();
  }
  void TearDown() override {
    EXPECT_TRUE(Exec(e_, "DROP DATABASE IF EXISTS " + database()));
    MYSQLCLOSE(e_);
    ClientTest::TearDown();
  }

  Value e_;
};

TEST_F(EmbeddedServer, RunsInTheGivenDataDirectory) {
  const Value version = Store(e_, "SELECT VERSION()");
  EXPECT_NE(MYSQLFETCHROW(version).at(1).text().find("embedded"), std::string::npos);
  // The database is a directory of the data directory the options named, so
  // the --datadir given first was not taken for the program's name.
  EXPECT_TRUE(std::filesystem::is_directory(ProcessDirectory() / "data" / database()));

  const Value second = Embedded(Value(database()));
  ASSERT_EQ(MYSQLGETERRNO(second).asInt(), 0) << MYSQLERROR(second).text();
  const Value current = Store(second, "SELECT DATABASE()");
  EXPECT_EQ(Texts(MYSQLFETCHROW(current)), std::vector<std::string>{database()});
  MYSQLCLOSE(second);
}

// The field descriptors, rows and raw cells read the same through both
// libraries, for every member of the descriptor that the client reads.
TEST_F(EmbeddedServer, ReadsTheSameAsTheRemoteServer) {
  for (const Value& h : {h_, e_}) {
    ASSERT_TRUE(Exec(h, "SET NAMES utf8mb4"));
    ASSERT_TRUE(Exec(h, CreateEveryTypeTable("EveryType")));
    ASSERT_TRUE(Exec(h, std::string("INSERT INTO EveryType") + kEveryTypeRows));
  }
  const std::string sql = "SELECT E.*, c_int + 1 AS Computed, NULL AS Nothing FROM EveryType AS E ORDER BY c_varchar";
  const Value remote = Store(h_, sql);
  const Value embedded = Store(e_, sql);
  const Value remoteFields = MYSQLLISTFIELDS(h_, Value("EveryType"));
  const Value embeddedFields = MYSQLLISTFIELDS(e_, Value("EveryType"));
  ASSERT_GT(embeddedFields.asInt(), 0) << MYSQLERROR(e_).text();

  for (const bool keepCase : {false, true}) {
    const struct {
      const char* name;
      Value a, b;
    } pairs[] = {{"query", remote, embedded}, {"table", remoteFields, embeddedFields}};
    for (const auto& pair : pairs) {
      const Value a = MYSQLRESULTSTRUCTURE(pair.a, Value(keepCase), Value(true));
      const Value b = MYSQLRESULTSTRUCTURE(pair.b, Value(keepCase), Value(true));
      ASSERT_EQ(a.size(), b.size()) << pair.name;
      for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t e = 1; e <= 9; ++e) {
          EXPECT_TRUE(a.at(i).at(e) == b.at(i).at(e))
              << pair.name << " column " << a.at(i).at(kFieldName).text() << " element " << e << ": "
              << a.at(i).at(e).str() << " against " << b.at(i).at(e).str();
        }
      }
    }
  }
  MYSQLFREERESULT(remoteFields);
  MYSQLFREERESULT(embeddedFields);

  ASSERT_EQ(MYSQLNUMROWS(embedded).asInt(), 2);
  for (int offset : {1, 0, 2}) {
    SCOPED_TRACE(offset);
    MYSQLDATASEEK(remote, Value(offset));
    MYSQLDATASEEK(embedded, Value(offset));
    EXPECT_EQ(Texts(MYSQLFETCHROW(remote)), Texts(MYSQLFETCHROW(embedded)));
    const RawRow a = RawCurrentRow(remote);
    const RawRow b = RawCurrentRow(embedded);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].isNull(), b[i].isNull()) << i;
      EXPECT_EQ(a[i].bytes(), b[i].bytes()) << i;
    }
  }
  EXPECT_EQ(MYSQLESCAPE(Value("a'b\n"), e_).text(), "a\\'b\\n");

  // A result stays readable after its embedded connection has closed.
  const Value other = Embedded(Value(database()));
  ASSERT_TRUE(Exec(other, "SELECT c_varchar, c_longblob FROM EveryType ORDER BY c_varchar"));
  const Value kept = MYSQLSTORERESULT(other);
  MYSQLCLOSE(other);
  MYSQLDATASEEK(kept, Value(0));
  EXPECT_EQ(Texts(MYSQLFETCHROW(kept)), (std::vector<std::string>{"Anne", std::string("a\0b", 3)}));
  MYSQLFREERESULT(kept);
  EXPECT_EQ(Texts(MYSQLLISTTBLS(e_)), std::vector<std::string>{"EveryType"});
  EXPECT_EQ(Texts(MYSQLLISTDBS(e_, Value(database()))), std::vector<std::string>{database()});
}

TEST_F(EmbeddedServer, TransactionsAndRefusedStatements) {
  ASSERT_TRUE(Exec(e_, "CREATE TABLE tx (id INT) ENGINE=InnoDB"));
  ASSERT_TRUE(Exec(e_, "SET autocommit = 0"));
  ASSERT_TRUE(Exec(e_, "INSERT INTO tx VALUES (1)"));
  EXPECT_EQ(MYSQLROLLBACK(e_).asInt(), 0);
  ASSERT_TRUE(Exec(e_, "INSERT INTO tx VALUES (2)"));
  EXPECT_EQ(MYSQLCOMMIT(e_).asInt(), 0);
  const Value res = Store(e_, "SELECT id FROM tx");
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"2"});
  EXPECT_EQ(MYSQLPING(e_).asInt(), 0);

  EXPECT_EQ(MYSQLQUERY(e_, Value("SELEC 1"), Value(7)).asInt(), 1);
  EXPECT_EQ(MYSQLGETERRNO(e_).asInt(), 1064);
  EXPECT_EQ(MYSQLSTORERESULT(e_).asInt(), 0);
  // The embedded library answers -1 here, and keeps the error to itself.
  EXPECT_EQ(MYSQLSELECTDB(e_, Value("quellar_client_no_such_db")).asInt(), 1);
}

TEST_F(EmbeddedServer, RefusedConnectionsCarryTheirError) {
  struct Case {
    const char* name;
    Value handle;
    int errorNumber;
    std::string errorText;
  };
  const Case cases[] = {
      // The library writes its own error to the error output only.
      {"unknown database", Embedded(Value("quellar_client_no_such_db")), 2993,
       "Embedded connection failed (see the error output)"},
      {"other options", MYSQLEMBEDDED(Value(), TextArray({"--no-defaults"}), TextArray({"quellar_test"})), 2992,
       "Embedded server already running with other options"},
      {"other groups", MYSQLEMBEDDED(Value(), TextArray(ProcessEmbeddedOptions()), Value()), 2992,
       "Embedded server already running with other options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(c.handle.asInt(), 0);
    EXPECT_EQ(MYSQLGETERRNO(c.handle).asInt(), c.errorNumber);
    EXPECT_EQ(MYSQLERROR(c.handle).text(), c.errorText);
    // Nothing is sent through it; the error stays the one it carries.
    EXPECT_EQ(MYSQLQUERY(c.handle, Value("SELECT 1"), Value(8)).asInt(), 2048);
    EXPECT_EQ(MYSQLPING(c.handle).asInt(), 1);
    EXPECT_EQ(MYSQLSTORERESULT(c.handle).asInt(), 0);
    EXPECT_EQ(MYSQLGETERRNO(c.handle).asInt(), c.errorNumber);
    MYSQLCLOSE(c.handle);
    EXPECT_EQ(MYSQLGETERRNO(c.handle).asInt(), 2048);
  }
  EXPECT_EQ(MYSQLPING(e_).asInt(), 0) << "the running server is untouched";
}

// Starts that decide the server's fate run in a fresh process each. They end
// it with exit(), so that the server ends before its directory goes.
class EmbeddedStart : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EmbeddedStart, AFailedStartIsFinalForTheProcess) {
  EXPECT_EXIT(
      {
        const TempDir& dir = ProcessDirectory();
        const Value failed = MYSQLEMBEDDED(Value(), TextArray(EmbeddedOptions(dir / "missing" / "data")));
        bool ok = failed.asInt() > 0 && MYSQLGETERRNO(failed).asInt() == 2991 &&
                  MYSQLERROR(failed).text() == "Embedded server could not be started (see the error output)";
        // Good options cannot start it any more; the library is not asked to.
        const Value again = MYSQLEMBEDDED(Value(), TextArray(EmbeddedOptions(InstalledDataDirectory(dir))));
        ok = ok && MYSQLGETERRNO(again).asInt() == 2991;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(EmbeddedStart, AProgramNameGivenFirstIsKept) {
  EXPECT_EXIT(
      {
        const TempDir& dir = ProcessDirectory();
        std::vector<std::string> options = EmbeddedOptions(InstalledDataDirectory(dir));
        options.insert(options.begin(), "my-program");
        const Value h = MYSQLEMBEDDED(Value(), TextArray(options));
        bool ok = MYSQLGETERRNO(h).asInt() == 0 && ClientTest::Exec(h, "CREATE DATABASE named_first");
        ok = ok && std::filesystem::is_directory(dir / "data" / "named_first");
        MYSQLCLOSE(h);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quellar::test
