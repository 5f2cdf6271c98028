// The server object against the throwaway server: creation, the error path,
// statements, multi-statement runs, the registry and database selection.
#include <gtest/gtest.h>

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

// Drives the server object through its public calls and checks three things after each: the
// answer, the object's state and the records the error handler kept. Errors come in two kinds,
// MySQL's own numbers under "MYSQL" and the object's internal codes under "TQUELLAR", and several
// tests pin down which kind wins when both could apply. An error callback, where one is set, takes
// the place of the handler. The later fixtures build on the same base: one adds a table for runs
// of several statements, the other looks at the list of open queries and at members reached by
// name.
class ServerTest : public ServerFixture {};

TEST_F(ServerTest, FailedNewCallsTheErrorCallbackOnceAndEndsTheObject) {
  struct Call {
    Value number, internal, extra;
  };
  // Shared with the callback, which keeps a copy of the pointer, so the list lives as long as
  // either needs it.
  auto calls = std::make_shared<std::vector<Call>>();
  Value onError = Value::NewCallback([calls](Args& a) {
    calls->push_back({Arg(a, 1), Arg(a, 2), Arg(a, 3)});
    return Value();
  });
  auto srv = TQuellarSrv::New(Value(address_.host), Value(address_.user), Value("wrong password"), Value(address_.port),
                              Value(), Value(), onError);
  ASSERT_EQ(calls->size(), 1u);
  EXPECT_EQ((*calls)[0].number.asInt(), 1045);
  // A logical false in the place of the internal code marks the error as MySQL's own.
  EXPECT_TRUE((*calls)[0].internal.isLogical());
  EXPECT_FALSE((*calls)[0].internal.logical());
  EXPECT_TRUE((*calls)[0].extra.isNil());
  EXPECT_EQ(srv->hMysql.asInt(), 0);
  EXPECT_FALSE(srv->Connected());
  EXPECT_TRUE(srv->lError);
  // The callback has taken the report, so nothing reaches the handler as well.
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(ServerTest, FailedNewWithoutCallbackRaisesTheServerMessage) {
  auto srv = Connect("wrong password");
  ASSERT_EQ(errors_.records().size(), 1u);
  const ErrorRecord& rec = errors_.records()[0];
  EXPECT_EQ(rec.subsystem, "MYSQL");
  EXPECT_EQ(rec.subCode, 1045);
  EXPECT_EQ(rec.severity, kSeverityError);
  // rfind with position 0 can match only at the start, so this tests for a prefix; the rest of the
  // message names the user and host and varies.
  EXPECT_EQ(rec.description.rfind("Access denied for user", 0), 0u) << rec.description;
  // The blank comes before the extra text of a description, and stays when there is none.
  EXPECT_EQ(rec.description.back(), ' ');
  EXPECT_EQ(srv->hMysql.asInt(), 0);
}

TEST_F(ServerTest, EmptyStatementsAreNotSentAndReport9006) {
  for (const char* statement : {"", "   ", " \t\r\n"}) {
    SCOPED_TRACE(testing::Message() << '"' << statement << '"');
    // Each round expects exactly one record, so the one from the round before has to go.
    errors_.clear();
    EXPECT_FALSE(srv_->SqlQuery(statement));
    ASSERT_EQ(errors_.records().size(), 1u);
    EXPECT_EQ(errors_.records()[0], Internal(kErrEmptyStatement));
    EXPECT_TRUE(srv_->lError);
  }
}

TEST_F(ServerTest, RejectedStatementReportsTheClientError) {
  EXPECT_FALSE(srv_->SqlQuery("SELEKT 1"));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1064);
  // A syntax error costs the statement, not the connection.
  EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
}

// A server error's record names the statement, its SQLSTATE and the call
// that sent it, and as an exception its what() says all of it.
TEST_F(ServerTest, ARefusedStatementsRecordNamesTheStatementItsStateAndTheCall) {
  auto q = srv_->Query("SELECT * FROM no_such_table");
  ASSERT_EQ(errors_.records().size(), 1u);
  const ErrorRecord& rec = errors_.records()[0];
  EXPECT_EQ(rec.subCode, 1146);
  EXPECT_EQ(rec.sqlState, "42S02");
  EXPECT_EQ(rec.statement, "SELECT * FROM no_such_table");
  // The statement is sent while the query object loads its rows, so the record names that step and
  // not the Query call the test made.
  EXPECT_EQ(rec.operation, "LoadQuery");
  q->End();

  // RunGuarded answers the record that the call raised, and an Error built from it gives the text
  // to check. Only its start and end are compared, since the middle is the server's wording.
  const std::optional<ErrorRecord> thrown = RunGuarded([&] { srv_->SqlQuery("SELEC 1"); });
  ASSERT_TRUE(thrown.has_value());
  const std::string what = Error(*thrown).what();
  EXPECT_TRUE(what.starts_with("Error MYSQL/1064  You have an error in your SQL syntax")) << what;
  EXPECT_TRUE(what.ends_with(" [SQLSTATE 42000]; statement: SELEC 1")) << what;
}

TEST_F(ServerTest, PendingInternalCodeIsReportedOnce) {
  srv_->RaiseInternal(kErrEmptyTable);
  ASSERT_EQ(errors_.records().size(), 1u);
  // RaiseInternal has already reported the code and used it up, so this check finds nothing
  // pending, adds no record and clears lError.
  srv_->CheckError();
  EXPECT_EQ(errors_.records().size(), 1u);
  EXPECT_FALSE(srv_->lError);
}

TEST_F(ServerTest, InternalCodeAfterAFailedStatementIsReportedAsItself) {
  EXPECT_FALSE(srv_->SqlQuery("SELEKT 1"));
  // The connection still has 1064 as its last error at this point; the internal code must not be
  // mistaken for it.
  srv_->RaiseInternal(kErrEmptyTable);
  ASSERT_EQ(errors_.records().size(), 2u);
  EXPECT_EQ(errors_.records()[1], Internal(kErrEmptyTable));
}

TEST_F(ServerTest, ExplicitErrorNumberIsAClientErrorEvenWithAPendingCode) {
  // Set directly, the code is pending but not yet reported. The number passed to CheckError takes
  // precedence over it.
  srv_->nInternalError = kErrEmptyTable;
  srv_->CheckError(Value(1045));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1045);
}

TEST_F(ServerTest, DebugCallbackSeesStatementOperationAndLine) {
  std::vector<std::string> seen;
  srv_->bDebug = Value::NewCallback([&seen](Args& a) {
    // The line number changes whenever the calling code is edited, so only its being positive is
    // noted.
    seen.push_back(Arg(a, 0).text() + "|" + Arg(a, 1).text() + "|" + (Arg(a, 2).asInt() > 0 ? "line" : "none"));
    return Value();
  });
  srv_->BeginTransaction();
  srv_->RollBack();
  // Of the two calls only BeginTransaction reaches the debug callback; RollBack does not.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "BEGIN|BeginTransaction|line");
}

TEST_F(ServerTest, QueryIdsAreSharedByAllServerObjects) {
  auto other = Connect();
  // Read after the second object has connected and compared only by distance, since the counter
  // may already have moved: first, then first + 1 from the other object, then first + 2.
  int first = srv_->GetQueryId();
  EXPECT_EQ(other->GetQueryId(), first + 1);
  EXPECT_EQ(srv_->GetQueryId(), first + 2);
  other->End();
}

TEST_F(ServerTest, SelectDatabase) {
  EXPECT_FALSE(srv_->SelectDB(Value("")));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0], Internal(kErrSelectDbEmpty));

  errors_.clear();
  EXPECT_FALSE(srv_->SelectDB(Value("quellar_no_such_database")));
  // The name the fixture had selected is gone after the failed attempt, so cDBName does not claim
  // a database that was not selected.
  EXPECT_EQ(srv_->cDBName, "");
  EXPECT_TRUE(srv_->lError);
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  // The connection's own number, not the select call's 1.
  EXPECT_EQ(errors_.records()[0].subCode, 1049);

  errors_.clear();
  EXPECT_TRUE(srv_->SelectDB(Value(Database())));
  EXPECT_EQ(srv_->cDBName, Database());
  EXPECT_FALSE(srv_->lError);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(ServerTest, EndedObjectReportsStatementsWithoutReconnecting) {
  // A test may end srv_ itself: the fixture's TearDown drops the database over a connection of its
  // own, and its further End does nothing.
  srv_->End();
  srv_->End();  // a second End does nothing
  EXPECT_EQ(srv_->ErrorTxt(), "");
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));
  ASSERT_EQ(errors_.records().size(), 1u);
  // An ended object must not take its missing handle for a dropped connection, or the statement
  // would open a new one although lReConnect is still on.
  EXPECT_FALSE(IsConnectionLost(errors_.records()[0].subCode));
  EXPECT_EQ(srv_->hMysql.asInt(), 0);
  EXPECT_FALSE(srv_->Connected());
}

TEST_F(ServerTest, PingAnswersWhileConnected) {
  EXPECT_TRUE(srv_->Connected());
  EXPECT_TRUE(srv_->Ping());
  EXPECT_TRUE(errors_.records().empty());
}

// Gives each test an empty InnoDB table, an engine with transactions, without which a rollback
// would leave the rows in place.
class MultiQueryTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB"));
  }
  long long Rows() {
    auto q = srv_->Query("SELECT COUNT(*) FROM t");
    long long n = q->FieldGet(Value(1)).asInt();
    q->End();
    return n;
  }
};

TEST_F(MultiQueryTest, EmptyListReports9024) {
  EXPECT_FALSE(srv_->MultiQuery(Value::NewArray()));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0], Internal(kErrEmptyMultiQuery));
}

TEST_F(MultiQueryTest, FailingStatementRollsBackAndReports9025) {
  std::vector<long long> progress;
  Value callback = Value::NewCallback([&progress](Args& a) {
    progress.push_back(Arg(a, 0).asInt());
    return Value();
  });
  Value list = Value::NewArray(
      {Value("INSERT INTO t VALUES (1)"), Value("INSERT INTO nowhere VALUES (2)"), Value("INSERT INTO t VALUES (3)")});
  EXPECT_FALSE(srv_->MultiQuery(list, Value(), callback));
  // Progress is told after a statement has succeeded: 1 for the first INSERT, nothing for the
  // second, which fails, and nothing for the third, which is not reached.
  EXPECT_EQ(progress, std::vector<long long>{1});
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0], Internal(kErrMultiQueryFailed, "INSERT INTO nowhere VALUES (2)"));
  errors_.clear();
  // The first INSERT had gone through, so a count of 0 shows that it was rolled back.
  EXPECT_EQ(Rows(), 0);
}

TEST_F(MultiQueryTest, SuccessfulRunCommits) {
  Value list = Value::NewArray({Value("INSERT INTO t VALUES (1)"), Value("INSERT INTO t VALUES (2)")});
  EXPECT_TRUE(srv_->MultiQuery(list));
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(MultiQueryTest, ErrorCallbackThatReturnsLetsTheRunGoOn) {
  int reports = 0;
  // A callback that returns counts as having dealt with the error. The run skips the failed
  // statement and goes on, so statements 1 and 3 leave two rows and MultiQuery answers true.
  srv_->bOnError = Value::NewCallback([&reports](Args&) {
    ++reports;
    return Value();
  });
  Value list = Value::NewArray(
      {Value("INSERT INTO t VALUES (1)"), Value("INSERT INTO nowhere VALUES (2)"), Value("INSERT INTO t VALUES (3)")});
  EXPECT_TRUE(srv_->MultiQuery(list));
  EXPECT_EQ(reports, 1);
  // The callback refers to the local `reports`, so it is taken off before that variable goes out
  // of scope and TearDown uses the object again.
  srv_->bOnError = Value();
  EXPECT_EQ(Rows(), 2);
}

class RegistryTest : public ServerFixture {};

TEST_F(RegistryTest, CloseAllQueryEndsEveryQueryAndFreesItsResult) {
  std::vector<std::shared_ptr<TQuellarQry>> queries;
  // The test's own pointers keep the query objects alive after they leave the list, so that their
  // hResult can still be read below.
  for (int i = 0; i < 3; ++i) queries.push_back(srv_->Query("SELECT " + std::to_string(i)));
  ASSERT_EQ(srv_->aQueries.size(), 3u);
  srv_->CloseQuery(Value(-5));  // not registered: nothing changes
  EXPECT_EQ(srv_->aQueries.size(), 3u);
  srv_->CloseAllQuery();
  EXPECT_EQ(srv_->aQueries.size(), 0u);
  for (auto& q : queries) EXPECT_TRUE(q->hResult.isNil());
}

TEST_F(RegistryTest, EndEndsEveryRegisteredQuery) {
  auto a = srv_->Query("SELECT 1");
  auto b = srv_->Query("SELECT 2");
  // Ending the server object ends its queries too; their results are gone although the test still
  // holds both objects.
  srv_->End();
  EXPECT_EQ(srv_->aQueries.size(), 0u);
  EXPECT_EQ(srv_->hMysql.asInt(), 0);
  EXPECT_TRUE(a->hResult.isNil());
  EXPECT_TRUE(b->hResult.isNil());
}

TEST_F(RegistryTest, MembersAreReachableByNameInDeclarationOrder) {
  std::vector<std::string> expected = {"nQueryId", "bOnError",       "bOnBackUp",  "bOnRestore", "bOnMultiQry",
                                       "bDebug",   "cDBName",        "cPassword",  "cHost",      "cUser",
                                       "cBuild",   "hMysql",         "lReConnect", "Cargo",      "lError",
                                       "nFlags",   "nInternalError", "nPort",      "aQueries"};
  // Compares just the first 19 names, as many as are expected; memberNames must have at least that
  // many for the range to be valid.
  std::vector<std::string> names(srv_->memberNames().begin(), srv_->memberNames().begin() + expected.size());
  EXPECT_EQ(names, expected);
  // Names are found whatever their case, and a leading underscore assigns: "_cargo" with a value
  // sets Cargo.
  EXPECT_EQ(srv_->send("CBUILD").text(), "01-Aug-10 12:39:19 PM");
  srv_->send("_cargo", {Value("mine")});
  EXPECT_EQ(srv_->Cargo.text(), "mine");
  EXPECT_TRUE(srv_->send("lReConnect").logical());

  // An unknown name is reported under "BASE" with 1004, not as one of the object's internal
  // errors.
  srv_->send("NoSuchThing");
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "BASE");
  EXPECT_EQ(errors_.records()[0].subCode, 1004);
  EXPECT_EQ(errors_.records()[0].description, "Message not found");
}

}  // namespace
}  // namespace quellar::test
