// The schema and account operations with the connection lost at every round
// trip of each, over plain and TLS connections, with lReConnect on and off
// (see loss_sweep.h for what each outcome must be).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quellar/core/text.h"
#include "tests/faults/loss_sweep.h"

namespace quellar::test {
namespace {

// Takes schema and account calls one at a time and has the inherited Sweep repeat them with the
// connection cut at different points. A call is described by a LossOperation: reset puts the
// starting state back, run makes the call on the connection it is handed and boils the answer down
// to success or failure, and state renders what the server now holds as text. The helpers return
// closures, so a test can build its whole table first and the SQL runs when Sweep calls them.
// Resets and state reads stay off the connection under test, and the state readers of changing
// calls first wait for leftover statements to finish.
const std::string kHost = "127.0.0.1";

class SchemaSweep : public LossSweep {
 protected:
  // Clears whatever the base set-up recorded, so that errors_ starts empty for the test.
  void SetUp() override {
    LossSweep::SetUp();
    errors_.clear();
  }
  // Accounts and the x database live outside the test's own database, so they are dropped here by
  // name. This has to come before the base tear-down, since it still needs srv_; IF EXISTS covers
  // the tests that made neither.
  void TearDown() override {
    srv_->SqlQuery("DROP USER IF EXISTS " + Account(OwnName("u")) + ", " + Account(OwnName("v")));
    srv_->SqlQuery("DROP DATABASE IF EXISTS " + OwnName("x"));
    LossSweep::TearDown();
  }

  static std::string Account(const std::string& user) { return "'" + user + "'@'" + kHost + "'"; }

  /// The first column of every row, on the test's own connection, one line each.
  std::string Lines(const std::string& sql) {
    // Runs on srv_, so the connection that is being cut plays no part in reading the outcome.
    auto q = srv_->Query(sql);
    std::string lines;
    for (int64_t r = 1; r <= q->LastRec(); ++r) {
      q->GoTo(Value(static_cast<long long>(r)));
      // Every row ends in a newline, the last one too: a count of zero reads as "0\n" and a result
      // without rows as "". The comparisons below depend on that form.
      lines += AllTrim(q->FieldGet(Value(1)).str()) + "\n";
    }
    q->End();
    return lines;
  }

  /// Waits until no other connection runs a statement in the test's
  /// database: one whose reply the proxy kept runs on in the server.
  void Settled() {
    // 200 tries with 25 ms between them give a statement about five seconds to finish.
    for (int attempt = 0; attempt < 200; ++attempt) {
      // The database condition leaves out tests running side by side, CONNECTION_ID() leaves out
      // this very query, and COMMAND = 'Query' leaves out connections that are merely open and
      // idle.
      if (Lines("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND "
                "ID <> CONNECTION_ID() AND COMMAND = 'Query'") == "0\n")
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // This failure is not fatal: the caller goes on to read the state, which may then still change
    // under it.
    ADD_FAILURE() << "a statement still runs";
  }

  /// Puts the test's database back to the tables the statements name.
  std::function<void()> Tables(std::vector<std::string> statements) {
    // The statements are captured by value because the closure is called after Tables has
    // returned.
    return [this, statements] {
      // These are the table names the operations of this file use. A cut run may have left some of
      // them and not others, hence IF EXISTS; with an empty statement list the reset ends here, as
      // CreateTable needs.
      Exec("DROP TABLE IF EXISTS t, u, n");
      for (const std::string& s : statements) Exec(s);
    };
  }

  /// Each table of the test's database with its engine and creation statement.
  std::function<std::string()> Schema() {
    // Joins a sorted line of name and engine per table with the creation statements, so a changed
    // engine, index or column shows up as different text.
    return [this] {
      Settled();
      std::string text = Lines(
          "SELECT CONCAT(TABLE_NAME, ' ', ENGINE) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
          "ORDER BY TABLE_NAME");
      // Lines ends in a newline, so the split can yield an empty last piece; it is skipped rather
      // than asked for as a table.
      for (const std::string& name : Split(Lines("SHOW TABLES"), "\n"))
        if (!name.empty()) text += srv_->CreateInfo(Value(name)) + "\n";
      return text;
    };
  }

  /// The databases of the test's own names.
  std::function<std::string()> Databases() {
    // The name for an empty role followed by % serves as the pattern, which keeps databases of
    // other tests out of the text.
    return [this] {
      Settled();
      return Lines("SHOW DATABASES LIKE '" + OwnName("") + "%'");
    };
  }

  /// The test's accounts with their grants.
  std::function<std::string()> Accounts() {
    return [this] {
      Settled();
      std::string text;
      for (const std::string& user : {OwnName("u"), OwnName("v")}) {
        // The account is looked up first because SHOW GRANTS fails for one that does not exist.
        // With only u present the text is u, a colon and its grants, then v with "none"; after a
        // rename the two change places.
        const bool there = Lines("SELECT COUNT(*) FROM mysql.user WHERE user = '" + user + "'") == "1\n";
        text += user + (there ? ":\n" + Lines("SHOW GRANTS FOR " + Account(user)) : " none\n");
      }
      return text;
    };
  }

  /// A read: its state does not change.
  static std::function<std::string()> Nothing() {
    // A constant text compares equal before and after, which leaves the result of run as the thing
    // that tells outcomes apart.
    return [] { return std::string(); };
  }
};

// The reads below count on this shape: two columns, an auto-increment id and a single table. The
// engine is spelled out so that a change to MyISAM is visible.
const std::string kPlain = "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB";

TEST_F(SchemaSweep, Databases) {
  const std::string x = OwnName("x");
  // A cut may come before or after the server did the work, so both resets accept either state:
  // the create starts without x, the delete with it.
  const LossOperation operations[] = {
      {.name = "DBCreate",
       .reset = [this, x] { Exec("DROP DATABASE IF EXISTS " + x); },
       .prepare = nullptr,
       .run = [x](const auto& srv) { return srv->DBCreate(Value(x)); },
       .state = Databases()},
      {.name = "DeleteDB",
       .reset = [this, x] { Exec("CREATE DATABASE IF NOT EXISTS " + x); },
       .prepare = nullptr,
       .run = [x](const auto& srv) { return srv->DeleteDB(Value(x)); },
       .state = Databases()},
      {.name = "DBExist",
       .reset = nullptr,
       .prepare = nullptr,
       .run = [this](const auto& srv) { return srv->DBExist(Value(Database())); },
       .state = Nothing()},
      {.name = "ListDBs",
       .reset = nullptr,
       .prepare = nullptr,
       .run = [this](const auto& srv) { return srv->ListDBs(Value(Database())).size() == 1; },
       .state = Nothing()},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

TEST_F(SchemaSweep, TableReads) {
  // A run compares the answer with the known content of the table, so an empty list or a false
  // answer counts as a failed call.
  const LossOperation operations[] = {
      {.name = "ListTables",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->ListTables().size() == 1; },
       .state = Nothing()},
      {.name = "TableExist",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->TableExist(Value("t")); },
       .state = Nothing()},
      {.name = "TableStructure",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->TableStructure(Value("t")).size() == 2; },
       .state = Nothing()},
      {.name = "IsAutoIncrement",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->IsAutoIncrement(Value("id"), Value("t")); },
       .state = Nothing()},
      {.name = "GetAutoIncrement",
       .reset = Tables({kPlain, "INSERT INTO t (name) VALUES ('a'), ('b')"}),
       .prepare = nullptr,
       .run =
           [this](const auto& srv) {
             // The two inserted rows take 1 and 2, so the next value is 3. The second condition
             // checks that the call left the object's database name as it was.
             return srv->GetAutoIncrement(Value("t")).asInt() == 3 && srv->cDBName == Database();
           },
       .state = Nothing()},
      {.name = "CreateInfo",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->CreateInfo(Value("t")).rfind("CREATE TABLE t (", 0) == 0; },
       .state = Nothing()},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

TEST_F(SchemaSweep, TableChanges) {
  // An entry holds name, type letter, length, decimals, not-null flag and default, in that order.
  const Value columns =
      Value::NewArray({Value::NewArray({Value("id"), Value("N"), Value(10), Value(0), Value(true), Value()}),
                       Value::NewArray({Value("name"), Value("C"), Value(20), Value(0), Value(false), Value("")})});
  const LossOperation operations[] = {
      {.name = "CreateTable",
       .reset = Tables({}),
       .prepare = nullptr,
       .run = [columns](const auto& srv) { return srv->CreateTable(Value("n"), columns, Value("id")); },
       .state = Schema()},
      {.name = "CreateIndex",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run =
           [](const auto& srv) { return srv->CreateIndex(Value("ix"), Value("t"), Value::NewArray({Value("name")})); },
       .state = Schema()},
      {.name = "DeleteIndex",
       .reset = Tables({kPlain, "CREATE INDEX ix ON t (name)"}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->DeleteIndex(Value("ix"), Value("t")); },
       .state = Schema()},
      {.name = "DeleteTables",
       .reset = Tables({kPlain, "CREATE TABLE u (id INT)"}),
       .prepare = nullptr,
       .run =
           [](const auto& srv) {
             // Two names in one call, so the state text would also show a drop that got only as
             // far as t.
             return srv->DeleteTables(Value::NewArray({Value("t"), Value("u")}));
           },
       .state = Schema()},
      {.name = "ChangeEngine",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->ChangeEngine(Value("t"), Value("MyISAM")); },
       .state = Schema()},
      {.name = "ChangeEngineAll",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run =
           [](const auto& srv) {
             // The call returns no success value, so the outcome is read from lError straight
             // afterwards.
             srv->ChangeEngineAll(Value("MyISAM"));
             return !srv->lError;
           },
       .state = Schema()},
      {.name = "Compact",
       .reset = Tables({kPlain}),
       .prepare = nullptr,
       .run =
           [](const auto& srv) {
             // Success is again read from lError. Optimizing leaves engine and columns alone, so
             // the state text should be the same whether or not it ran.
             srv->Compact(Value("t"));
             return !srv->lError;
           },
       .state = Schema()},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

TEST_F(SchemaSweep, Accounts) {
  const std::string u = OwnName("u"), v = OwnName("v"), db = Database();
  // Builds a reset from the statements that should follow the clean-up. Both accounts are dropped
  // first because a RenameUser that got through has turned u into v.
  const auto accounts = [this, u, v](std::vector<std::string> statements) {
    return [this, u, v, statements] {
      Exec("DROP USER IF EXISTS " + Account(u) + ", " + Account(v));
      for (const std::string& s : statements) Exec(s);
    };
  };
  // The argument forms differ: DropUser takes the whole quoted account, while RenameUser and
  // RevokePrivileges take user and host apart.
  const LossOperation operations[] = {
      {.name = "AddUser",
       .reset = accounts({}),
       .prepare = nullptr,
       .run = [u, db](const auto& srv) { return srv->AddUser(Value(kHost), Value(u), Value("pw-1"), Value(db)); },
       .state = Accounts()},
      {.name = "AddUser with the database made if need be",
       .reset = accounts({}),
       .prepare = nullptr,
       .run =
           [u, db](const auto& srv) {
             // The flag true asks for the database to be made if it is missing. It is there
             // already, so this variant adds the question but not the creation.
             return srv->AddUser(Value(kHost), Value(u), Value("pw-1"), Value(db), Value(true), Value("SELECT"));
           },
       .state = Accounts()},
      {.name = "DropUser",
       .reset = accounts({"CREATE USER " + Account(u)}),
       .prepare = nullptr,
       .run = [u](const auto& srv) { return srv->DropUser(Value(Account(u))); },
       .state = Accounts()},
      {.name = "RenameUser",
       .reset = accounts({"CREATE USER " + Account(u)}),
       .prepare = nullptr,
       .run = [u, v](const auto& srv) { return srv->RenameUser(Value(u), Value(kHost), Value(v)); },
       .state = Accounts()},
      {.name = "RevokePrivileges",
       .reset = accounts({"CREATE USER " + Account(u), "GRANT SELECT ON " + db + ".* TO " + Account(u)}),
       .prepare = nullptr,
       .run = [u, db](const auto& srv) { return srv->RevokePrivileges(Value(kHost), Value(u), Value(db)); },
       .state = Accounts()},
      {.name = "GetPrivileges",
       .reset = nullptr,
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->GetPrivileges(Value(4)).size() > 20; },
       .state = Nothing()},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

}  // namespace
}  // namespace quellar::test
