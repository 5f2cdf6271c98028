// Accounts granted, renamed, revoked and dropped on the throwaway server
// through the server object, each proved by logging in with it; passwords
// never show in the traced statements or in the error reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "quellar/server/masked_statement.h"
#include "tests/schema/schema_fixture.h"

namespace quellar::test {
namespace {

// Drives account operations on srv_ and checks them from three sides: the statements traced in
// sent_, the records collected in errors_, and what a second connection logged in as the account
// may do. User() and Password() note the names and passwords a test uses, and TearDown() works
// from those two lists. Both sent_ and errors_ grow through a test, so a step that counts entries
// needs them cleared first, or has to expect the entries of the earlier steps too. An account
// added with a nil host is expected under kHost.
const std::string kHost = "127.0.0.1";

class UsersTest : public SchemaFixture {
 protected:
  // The scan covers what sent_ and errors_ still hold at the end of the test; entries removed by
  // an earlier clear() are not looked at. The accounts are dropped before the base TearDown()
  // runs, while this class can still use inspector_.
  void TearDown() override {
    for (const std::string& password : passwords_) {
      for (const std::string& statement : sent_) EXPECT_EQ(statement.find(password), std::string::npos) << statement;
      for (const ErrorRecord& rec : errors_.records())
        EXPECT_EQ(rec.description.find(password), std::string::npos) << rec.description;
    }
    // IF EXISTS lets this run for names that were never granted, were renamed away or were already
    // dropped by the test.
    if (inspector_)
      for (const std::string& user : accounts_) inspector_->SqlQuery("DROP USER IF EXISTS " + Account(user));
    SchemaFixture::TearDown();
  }

  /// A user name of this test's own, dropped after the test.
  std::string User(const std::string& role) {
    // Noted before the account exists, so a test that stops halfway still has it dropped.
    accounts_.push_back(OwnName(role));
    return accounts_.back();
  }
  /// A password that no trace or report of the test may show.
  std::string Password(std::string password) {
    // The password must not be empty: find("") matches at position 0 of any string, and TearDown()
    // would then fail on every statement.
    passwords_.push_back(password);
    return password;
  }
  static std::string Account(const std::string& user) { return Literal(user) + "@" + Literal(kHost); }
  /// The account's grants as the server lists them.
  std::vector<std::string> Grants(const std::string& user) { return Column("SHOW GRANTS FOR " + Account(user)); }
  // Lists only the names that start with OwnName(""), so other accounts on the server do not
  // disturb a comparison with the whole result.
  std::vector<std::string> Users() {
    return Column("SELECT user FROM mysql.user WHERE user LIKE " + Literal(OwnName("") + "%") + " ORDER BY user");
  }
  /// A second connection, logged in as the account.
  std::shared_ptr<TQuellarSrv> LogIn(const std::string& user, const std::string& password) {
    // A refused login still returns an object, so callers must look at lError before they use the
    // connection.
    return TQuellarSrv::New(Value(address_.host), Value(user), Value(password), Value(address_.port));
  }
  // The expected statement without a password clause; Masked() is appended where a password was
  // given. Passing "*" as `on` yields "*.*", the grant on all databases.
  std::string Grant(const std::string& privileges, const std::string& on, const std::string& user) {
    return "GRANT " + privileges + " ON " + on + ".* TO " + Account(user);
  }
  // The mask does not depend on the password's length, so one expected text serves for every
  // password.
  static std::string Masked() { return " IDENTIFIED BY '" + std::string(kSecretMask) + "'"; }

  std::vector<std::string> accounts_;
  std::vector<std::string> passwords_;
};

TEST_F(UsersTest, ListedPrivilegesAreGrantedAndHoldForTheAccount) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE t (x int)"));
  struct Case {
    bool caseSensitive;
    Value privileges;
    std::string text;
  };
  // With case sensitivity off, the listed names are trimmed and lowered: "SELECT" and "Insert "
  // become "select, insert". With it on, they keep their case.
  const Case cases[] = {
      {false, List({Value("SELECT"), Value("Insert ")}), "select, insert"},
      {true, List({Value("SELECT"), Value("INSERT")}), "SELECT, INSERT"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CaseSensitivity mode(c.caseSensitive);
    // The increment here must come before the password is built, so that both carry the same
    // number: writer1 goes with Wr1ter-pass-1.
    std::string user = User("writer" + std::to_string(++n));
    std::string password = Password("Wr1ter-pass-" + std::to_string(n));
    sent_.clear();
    ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), Value(Database()), kNil, c.privileges));
    EXPECT_EQ(sent_, std::vector<std::string>{Grant(c.text, Database(), user) + Masked()});
    // The account's grant on the database is expected last in the server's list, hence back().
    EXPECT_EQ(Grants(user).back(), "GRANT SELECT, INSERT ON `" + Database() + "`.* TO `" + user + "`@`" + kHost + "`");

    auto login = LogIn(user, password);
    ASSERT_FALSE(login->lError);
    ASSERT_TRUE(login->SelectDB(Value(Database())));
    EXPECT_TRUE(login->SqlQuery("INSERT INTO t VALUES (1)"));
    errors_.clear();
    // Neither DELETE nor CREATE was granted, so the server must refuse both, while the INSERT
    // above went through.
    EXPECT_FALSE(login->SqlQuery("DELETE FROM t"));
    EXPECT_FALSE(login->SqlQuery("CREATE TABLE other (x int)"));
    // ASSERT rather than EXPECT, because the lines below index the records and would read past the
    // end if one were missing.
    ASSERT_EQ(errors_.records().size(), 2u);
    EXPECT_EQ(errors_.records()[0].subCode, 1142);
    EXPECT_EQ(errors_.records()[1].subCode, 1142);
    login->End();

    errors_.clear();
    // Shows that the password was really set: an account that accepts any password would pass the
    // login above as well.
    auto refused = LogIn(user, password + "x");
    EXPECT_TRUE(refused->lError);
    ASSERT_EQ(errors_.records().size(), 1u);
    EXPECT_EQ(errors_.records()[0].subCode, 1045);
  }
}

TEST_F(UsersTest, WithoutAPasswordOnlyAnExistingAccountIsGranted) {
  // The server's SQL mode (NO_AUTO_CREATE_USER) makes no account without a password.
  std::string user = User("later");
  std::string password = Password("L4ter-pass");
  EXPECT_FALSE(srv_->AddUser(Value(kHost), Value(user), kNil, Value(Database())));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1133);
  EXPECT_TRUE(Users().empty());

  ASSERT_TRUE(srv_->AddUser(Value(kHost), Value(user), Value(password), Value(Database()), kNil, Value("SELECT")));
  // Blanks around host, user and database are trimmed, and a password of blanks counts as none.
  // The grant now succeeds because the line above created the account.
  ASSERT_TRUE(srv_->AddUser(Value(" " + kHost + " "), Value(" " + user), Value("  "), Value(Database() + " ")));
  // The refused first statement is traced too, so three are expected. The last has no password
  // clause, and calls without privileges ask for ALL PRIVILEGES.
  EXPECT_EQ(sent_, (std::vector<std::string>{Grant("ALL PRIVILEGES", Database(), user),
                                             Grant("SELECT", Database(), user) + Masked(),
                                             Grant("ALL PRIVILEGES", Database(), user)}));
  // The first password still works, so the later grant without one left it unchanged.
  auto login = LogIn(user, password);
  ASSERT_FALSE(login->lError);
  ASSERT_TRUE(login->SelectDB(Value(Database())));
  // Needs the ALL PRIVILEGES grant; the SELECT granted before it would not allow a CREATE.
  EXPECT_TRUE(login->SqlQuery("CREATE TABLE mine (x int)"));
}

TEST_F(UsersTest, PasswordsAndUserNamesAreEscaped) {
  struct Case {
    std::string role, password;
  };
  const Case cases[] = {{"quote", "it's \"quoted\""}, {"o'neil", "back\\slash\\"}, {"newline", "two\nlines"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    std::string user = User(c.role);
    std::string password = Password(c.password);
    sent_.clear();
    ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), Value(Database()), kNil, Value("SELECT")));
    // The escaped user name is spelled out here instead of built with Account(), so the
    // expectation does not lean on Literal(). The trace hides the password, so only the login
    // below can prove its escaping.
    EXPECT_EQ(sent_, std::vector<std::string>{"GRANT SELECT ON " + Database() + ".* TO '" + Replace(user, "'", "\\'") +
                                              "'@'" + kHost + "'" + Masked()});
    auto login = LogIn(user, password);
    EXPECT_FALSE(login->lError);
  }
}

TEST_F(UsersTest, ThePasswordIsMaskedInErrorReports) {
  std::string user = User("bad");
  struct Case {
    std::string password;
    std::string database, privileges;  // one of them makes a syntax error before the password
    std::string shows;                 // what the server's message shows at the password
  };
  // The server quotes at most 80 bytes of a statement from where it failed:
  // the first message quotes the whole password, the second one only its
  // start (and "..."), which is masked all the same.
  const Case cases[] = {{Password("Short-secret"), "x y", "SELECT", "IDENTIFIED BY '********'' at line 1"},
                        {Password("Long-secret-" + std::string(80, 'z')), Database(), "SELECT, BOGUS",
                         "IDENTIFIED BY '********...' at line 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    errors_.clear();
    EXPECT_FALSE(srv_->AddUser(kNil, Value(user), Value(c.password), Value(c.database), kNil, Value(c.privileges)));
    ASSERT_EQ(errors_.records().size(), 1u);
    const ErrorRecord& rec = errors_.records()[0];
    EXPECT_EQ(rec.subCode, 1064);
    EXPECT_EQ(rec.description.rfind("You have an error in your SQL syntax", 0), 0u) << rec.description;
    EXPECT_NE(rec.description.find(c.shows), std::string::npos) << rec.description;
    // Looks for the first six characters, such as "Long-s": the second message holds only a part
    // of its password, so a search for the whole would succeed even with that part in plain view.
    EXPECT_EQ(rec.description.find(c.password.substr(0, 6)), std::string::npos) << rec.description;
    EXPECT_EQ(srv_->ErrorTxt().find(c.password.substr(0, 6)), std::string::npos);
    // The record names the refused statement as the trace shows it.
    EXPECT_NE(rec.statement.find("IDENTIFIED BY '********'"), std::string::npos) << rec.statement;
    EXPECT_EQ(rec.statement.find(c.password.substr(0, 6)), std::string::npos) << rec.statement;
    EXPECT_EQ(rec.sqlState, "42000");
  }

  // A caller's error handler that reads the message sees it masked too.
  auto seen = std::make_shared<std::string>();
  // The callback stays set on srv_ after the test body returns, so it shares ownership of the
  // string instead of referring to a local.
  srv_->bOnError = Value::NewCallback([seen](Args& a) {
    *seen = Arg(a, 0).as<TQuellarSrv>()->ErrorTxt();
    return Value();
  });
  EXPECT_FALSE(srv_->AddUser(kNil, Value(user), Value(cases[0].password), Value("x y")));
  // Also proves that the handler ran, since the string starts empty.
  EXPECT_NE(seen->find(cases[0].shows), std::string::npos) << *seen;
  EXPECT_EQ(seen->find(cases[0].password), std::string::npos) << *seen;
}

TEST(MaskedStatementTest, OnlyQuotedSecretBytesAreMasked) {
  // The arguments are the text before the secret, the secret and the text after it. The six bytes
  // of ab*cd* are shown as eight asterisks.
  MaskedStatement statement("GRANT x ON d.* TO 'u'@'h' IDENTIFIED BY '", "ab*cd*", "'");
  EXPECT_EQ(statement.sent(), "GRANT x ON d.* TO 'u'@'h' IDENTIFIED BY 'ab*cd*'");
  EXPECT_EQ(statement.shown(), "GRANT x ON d.* TO 'u'@'h' IDENTIFIED BY '********'");
  struct Case {
    std::string text, masked;
  };
  // A match needs enough of the statement before the secret: "BY '" suffices, but "Y '" does not.
  // The secret itself may be cut short, so 'ab*c' is masked like the whole.
  const Case cases[] = {
      {"near 'x ON d.* TO 'u'@'h' IDENTIFIED BY 'ab*cd*'' at line 1",
       "near 'x ON d.* TO 'u'@'h' IDENTIFIED BY '********'' at line 1"},
      {"near 'IDENTIFIED BY 'ab*...' at line 1", "near 'IDENTIFIED BY '********...' at line 1"},
      {"near 'BY 'ab*c' and again 'BY 'ab*cd*'", "near 'BY '********' and again 'BY '********'"},
      // Without the statement's bytes before it, a match is chance, not a quotation.
      {"ab*cd* and 'ab*cd*' and Y 'ab", "ab*cd* and 'ab*cd*' and Y 'ab"},
      {"near 'BY 'x' at line 1", "near 'BY 'x' at line 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(statement.mask(c.text), c.masked) << c.text;
  // Without a secret there is nothing to mask, and the text comes back unchanged.
  EXPECT_EQ(MaskedStatement().mask(cases[0].text), cases[0].text);
}

TEST_F(UsersTest, TheDatabaseIsCreatedFirstOnRequest) {
  std::string user = User("owner");
  std::string password = Password("0wner-pass");
  std::string fresh = OwnName("fresh");
  ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), Value(fresh), Value(true)));
  ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), Value(Database()), Value(true)));
  // The second call asks for creation as well, but its database exists, so no CREATE DATABASE is
  // sent for it.
  EXPECT_EQ(sent_, (std::vector<std::string>{"CREATE DATABASE IF NOT EXISTS " + fresh,
                                             Grant("ALL PRIVILEGES", fresh, user) + Masked(),
                                             Grant("ALL PRIVILEGES", Database(), user) + Masked()}));
  auto login = LogIn(user, password);
  ASSERT_FALSE(login->lError);
  ASSERT_TRUE(login->SelectDB(Value(fresh)));
  EXPECT_TRUE(login->SqlQuery("CREATE TABLE mine (x int)"));
  login->End();
  // TearDown() of this class drops accounts only, so the database is dropped here.
  EXPECT_TRUE(inspector_->SqlQuery("DROP DATABASE " + fresh));
}

TEST_F(UsersTest, MissingHostUserOrDatabaseSendNothing) {
  std::string user = User("nobody");
  struct Case {
    Value host, user, database;
    bool revokeToo;  // the revoke has no database to miss
  };
  // An empty host is refused, whereas a nil host falls back to the default; the nil hosts below
  // are therefore not what makes those cases fail.
  const Case cases[] = {{Value(""), Value(user), Value(Database()), true},
                        {kNil, Value(" "), Value(Database()), true},
                        {kNil, kNil, Value(Database()), true},
                        {kNil, Value(user), Value("  "), false}};
  for (const Case& c : cases) {
    EXPECT_FALSE(srv_->AddUser(c.host, c.user, Value("pw-never-sent"), c.database));
    if (c.revokeToo) {
      EXPECT_FALSE(srv_->RevokePrivileges(c.host, c.user, c.database));
    }
  }
  // The refusal shows only in the false result: nothing is sent and no error is recorded.
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(UsersTest, RevokeWithOnlyAUserNameTakesEverythingOnAllDatabases) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE t (x int)"));
  sent_.clear();
  std::string user = User("global");
  std::string password = Password("Gl0bal-pass");
  ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), kNil, kNil, List({Value("SELECT"), Value("INSERT")})));
  ASSERT_TRUE(srv_->AddUser(kNil, Value(user), kNil, Value(Database()), kNil, Value("DELETE")));
  // Takes away the global grants only. The DELETE granted on the database remains, which is why
  // the next revoke has something to take.
  EXPECT_TRUE(srv_->RevokePrivileges(kNil, Value(user)));
  EXPECT_TRUE(
      srv_->RevokePrivileges(Value(" " + kHost), Value(user + " "), Value(Database()), List({Value("Delete")})));
  // Privileges given as a list are lowered ("Delete" becomes delete), while a single text such as
  // "DELETE" is sent as it is.
  EXPECT_EQ(sent_,
            (std::vector<std::string>{Grant("select, insert", "*", user) + Masked(), Grant("DELETE", Database(), user),
                                      "REVOKE ALL PRIVILEGES ON *.* FROM " + Account(user),
                                      "REVOKE delete ON " + Database() + ".* FROM " + Account(user)}));
  auto grants = Grants(user);
  // USAGE stands for no privileges: the account remains and can log in, as the next step shows.
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(grants[0].rfind("GRANT USAGE ON *.* TO", 0), 0u) << grants[0];

  auto login = LogIn(user, password);
  ASSERT_FALSE(login->lError);
  EXPECT_FALSE(login->SelectDB(Value(Database())));
  EXPECT_FALSE(login->SqlQuery("SELECT x FROM " + Database() + ".t"));
  EXPECT_FALSE(srv_->RevokePrivileges(kNil, Value(user), Value(Database())));
  // Counts from the start of the test, so the three records are the select, the query and the
  // repeated revoke, in that order.
  ASSERT_EQ(errors_.records().size(), 3u);
  // SelectDB reports the select call's own result as the error number.
  EXPECT_EQ(errors_.records()[0].description.rfind("Access denied for user", 0), 0u);
  EXPECT_EQ(errors_.records()[1].subCode, 1142);
  EXPECT_EQ(errors_.records()[2].subCode, 1141);
}

TEST_F(UsersTest, RenameUserKeepsTheCaseOfTheNames) {
  std::string before = User("Before");
  std::string after = User("After");
  std::string password = Password("Ren4me-pass");
  ASSERT_TRUE(srv_->AddUser(kNil, Value(before), Value(password), Value(Database())));
  sent_.clear();
  ASSERT_TRUE(srv_->RenameUser(Value(" " + before), Value(kHost), Value(after + " ")));
  EXPECT_EQ(sent_, std::vector<std::string>{"RENAME USER " + Account(before) + " TO " + Account(after)});
  // Only the new name is left, so the account was moved and not copied; the login below shows that
  // it kept its password.
  EXPECT_EQ(Users(), std::vector<std::string>{after});
  auto login = LogIn(after, password);
  EXPECT_FALSE(login->lError);
  errors_.clear();
  auto old = LogIn(before, password);
  EXPECT_TRUE(old->lError);
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1045);
}

TEST_F(UsersTest, DropUserTakesTheAccountText) {
  std::string user = User("dropped");
  std::string password = Password("Dr0pped-pass");
  ASSERT_TRUE(srv_->AddUser(kNil, Value(user), Value(password), Value(Database())));
  sent_.clear();
  EXPECT_TRUE(srv_->DropUser(Value(Account(user))));
  EXPECT_FALSE(srv_->DropUser(Value(Account(user))));
  // The second drop is sent as well; it is the server that refuses it, not the driver.
  EXPECT_EQ(sent_, std::vector<std::string>(2, "DROP USER " + Account(user)));
  EXPECT_TRUE(Users().empty());
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subCode, 1396);
  // Comes last because a refused login adds an error record of its own, which would upset the
  // count above.
  EXPECT_TRUE(LogIn(user, password)->lError);
}

TEST_F(UsersTest, GetPrivilegesFiltersByContext) {
  // The array counts from 1, and its names are trimmed before they are compared.
  auto listed = [](const Value& names) {
    std::vector<std::string> out;
    for (size_t i = 1; i <= names.size(); ++i) out.push_back(AllTrim(names.at(i).text()));
    return out;
  };
  std::vector<std::string> server = Column("SHOW PRIVILEGES");
  for (std::string& name : server) name = Upper(name);
  // Taken to check at the end that GetPrivileges leaves no query registered on the server object.
  size_t registered = srv_->aQueries.size();
  EXPECT_EQ(listed(srv_->GetPrivileges(Value(4))), server);

  struct Case {
    Value kind;
    std::vector<std::string> in, out;
  };
  // A nil kind is expected to act like 2. Kind 3 differs from 2 in leaving out CREATE ROUTINE.
  const Case cases[] = {
      {Value(1), {"SHUTDOWN", "CREATE USER", "SUPER"}, {"SELECT", "BINLOG ADMIN", "FILE"}},
      {kNil, {"SELECT", "ALTER", "CREATE ROUTINE", "GRANT OPTION"}, {"SHUTDOWN", "BINLOG ADMIN", "FILE"}},
      {Value(2), {"SELECT", "ALTER", "CREATE ROUTINE", "GRANT OPTION"}, {"SHUTDOWN", "BINLOG ADMIN", "FILE"}},
      {Value(3), {"SELECT", "ALTER", "DROP", "GRANT OPTION"}, {"CREATE ROUTINE", "SHUTDOWN", "FILE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.str());
    std::vector<std::string> names = listed(srv_->GetPrivileges(c.kind));
    for (const std::string& name : c.in) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const std::string& name : c.out) EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
    // In the server's order.
    std::vector<std::string> ordered;
    for (const std::string& name : server)
      if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
    // Since `ordered` is rebuilt from the server's list, equality also rules out names the server
    // does not have and names listed twice.
    EXPECT_EQ(names, ordered);
  }
  // An unknown kind gives an empty list and no error.
  EXPECT_EQ(srv_->GetPrivileges(Value(9)).size(), 0u);
  EXPECT_EQ(srv_->aQueries.size(), registered);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(UsersTest, OperationsAreReachedByName) {
  Value self(srv_);
  std::string user = User("byname");
  std::string renamed = User("renamed");
  std::string password = Password("Byn4me-pass");
  // Method names are found whatever their case, as "adduser" and "DROPUSER" show. Each step needs
  // the one before it: the revoke and the drop act on the renamed account.
  EXPECT_TRUE(Send(self, "adduser", {kNil, Value(user), Value(password), Value(Database())}).logical());
  EXPECT_TRUE(Send(self, "RenameUser", {Value(user), Value(kHost), Value(renamed)}).logical());
  EXPECT_TRUE(Send(self, "RevokePrivileges", {kNil, Value(renamed), Value(Database())}).logical());
  EXPECT_TRUE(Send(self, "DROPUSER", {Value(Account(renamed))}).logical());
  EXPECT_GT(Send(self, "GetPrivileges", {Value(4)}).size(), 0u);
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test
