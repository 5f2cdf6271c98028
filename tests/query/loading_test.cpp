// Making, loading, reloading and ending query objects against a real server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// The tests follow a query object from New through loading, filtering and reloading to End, mostly
// by looking at its public members. Each starts with three clients, two of them in Rome, and a
// table of the numbers 1 to 60, and the row counts expected below follow from these. What the
// server object does with its registered queries is checked through aQueries.
class LoadingTest : public QueryFixture {
 protected:
  LoadingTest() : QueryFixture("loading") {}

  // The base class comes first because Exec needs its connection. Errors are cleared last, so that
  // a test expecting none sees only its own.
  void SetUp() override {
    QueryFixture::SetUp();
    Exec("CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(10), city VARCHAR(10))");
    Exec("INSERT INTO clientes VALUES (1, 'Ann', 'Rome'), (2, 'Bob', 'Oslo'), (3, 'Carl', 'Rome')");
    Exec("CREATE TABLE numbers (n INT PRIMARY KEY)");
    Exec("INSERT INTO numbers SELECT seq FROM seq_1_to_60");
    errors_.clear();
  }

  // Looks for the object itself, not for an equal query id.
  bool Registered(const std::shared_ptr<TQuellarQry>& q) {
    for (const Value& v : srv_->aQueries.array()->items)
      if (v.object() == q) return true;
    return false;
  }
};

TEST_F(LoadingTest, NewWithoutStatementSetsEveryMemberAndRegisters) {
  auto q = TQuellarQry::New(Value(), Value(srv_));
  ASSERT_TRUE(q);
  const std::vector<std::string> members = {
      "aColumns",     "aTables",      "aRow",          "aStructure",    "aOldRow", "bBof",
      "bEof",         "bOnFillArray", "bOnChangePage", "bOnLoadQuery",  "cQuery",  "cWhere",
      "cGroup",       "cHaving",      "cOrder",        "cLimit",        "Cargo",   "hOldRow",
      "hResult",      "hRow",         "lBof",          "lEof",          "lAppend", "lPagination",
      "lForwardOnly", "nFCount",      "nRecCount",     "nRecNo",        "nQryId",  "nCurrentPage",
      "nTotalRows",   "nPageStep",    "nMaxPages",     "nCurrentLimit", "oServer", "oRow"};
  // The comparison includes the order, so a member added to or moved within the class has to be
  // changed in this list too.
  EXPECT_EQ(q->memberNames(), members);

  struct Expected {
    const char* member;
    Value value;
  };
  const std::vector<Expected> scalars = {{"aStructure", {}},   {"bBof", {}},           {"bEof", {}},
                                         {"bOnFillArray", {}}, {"bOnChangePage", {}},  {"bOnLoadQuery", {}},
                                         {"cWhere", ""},       {"cGroup", ""},         {"cHaving", ""},
                                         {"cOrder", ""},       {"cLimit", ""},         {"Cargo", {}},
                                         {"hResult", {}},      {"lBof", true},         {"lEof", true},
                                         {"lAppend", false},   {"lPagination", false}, {"lForwardOnly", false},
                                         {"nFCount", 0},       {"nRecCount", 0},       {"nRecNo", 0},
                                         {"nCurrentPage", {}}, {"nTotalRows", {}},     {"nPageStep", {}},
                                         {"nMaxPages", {}},    {"nCurrentLimit", {}},  {"oRow", {}}};
  // exactEquals keeps the kinds apart: NIL, 0, false and "" do not stand for one another. The
  // paging members start as NIL while the row counters start as 0, and both lBof and lEof are true
  // as long as there is no row.
  for (const auto& e : scalars) {
    SCOPED_TRACE(e.member);
    EXPECT_TRUE(q->send(e.member).exactEquals(e.value)) << q->send(e.member).str();
  }
  for (const char* list : {"aColumns", "aTables", "aRow", "aOldRow"}) {
    SCOPED_TRACE(list);
    EXPECT_TRUE(q->send(list).isArray());
    EXPECT_EQ(q->send(list).size(), 0u);
  }
  for (const char* hash : {"hRow", "hOldRow"}) {
    SCOPED_TRACE(hash);
    EXPECT_TRUE(q->send(hash).isHash());
    EXPECT_EQ(q->send(hash).size(), 0u);
  }
  // The two buffers must be separate hashes, or a change to the current row would overwrite the
  // old values too.
  EXPECT_NE(q->hRow.hash(), q->hOldRow.hash());
  EXPECT_EQ(q->send("oServer").object(), srv_);
  EXPECT_EQ(q->nQryId, TQuellarSrv::nQueryId.asInt());
  EXPECT_TRUE(Registered(q));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, NewWithoutServerGivesNothing) {
  // A New that fails must not use up a query id, so the counter is compared before and after.
  Value before = TQuellarSrv::nQueryId;
  EXPECT_FALSE(TQuellarQry::New(Value("SELECT 1"), Value()));
  EXPECT_FALSE(TQuellarQry::New(std::string("SELECT 1"), std::shared_ptr<TQuellarSrv>()));
  EXPECT_TRUE(TQuellarSrv::nQueryId.exactEquals(before));
}

TEST_F(LoadingTest, QueryLoadsTheWholeResultAndReadsRowOne) {
  auto q = Query("SELECT * FROM clientes ORDER BY id");
  ASSERT_TRUE(q);
  EXPECT_TRUE(Registered(q));
  EXPECT_GT(q->hResult.asInt(), 0);
  EXPECT_EQ(q->aStructure.size(), 3u);
  EXPECT_EQ(q->nFCount, 3);
  EXPECT_EQ(q->nRecCount, 3);
  EXPECT_EQ(q->nRecNo, 1);
  EXPECT_FALSE(q->lBof);
  EXPECT_FALSE(q->lEof);
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 1);
  // Buffer keys are the column name with an underscore in front, while FieldGet takes the bare
  // name.
  EXPECT_EQ(q->hOldRow.get(Value("_id")).asInt(), 1);
  // The first load splits the statement into the model, which is how the order gets here.
  EXPECT_EQ(q->cOrder, "id");
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, EndReleasesTheResultAndLeavesTheRegistry) {
  auto q = Query("SELECT * FROM clientes");
  // A copy of the handle outlives End and allows the client to be asked about it. The table has
  // three rows, so a count of 0 can only mean that the result is gone.
  Value handle = q->hResult;
  q->oRow = Value("a row object");
  q->End();
  EXPECT_TRUE(q->hResult.isNil());
  EXPECT_TRUE(q->oRow.isNil());
  EXPECT_FALSE(Registered(q));
  EXPECT_EQ(MYSQLNUMROWS(handle).asInt(), 0) << "the result was not freed";
  // With its result released, the query returns 0 from a move and reports that it has none.
  EXPECT_EQ(q->GoTop(), 0);
  EXPECT_EQ(q->nRecNo, 0);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrNoResult)});
}

TEST_F(LoadingTest, AStatementWithoutResultSetHoldsNoResultAndReportsNothing) {
  auto q = Query("INSERT INTO clientes VALUES (4, 'Dan', 'Lima')");
  // A statement that ran without a result set leaves the number 0 in hResult. NIL is for a query
  // that was never loaded, failed on its first load or was ended.
  EXPECT_TRUE(q->hResult.isNumber());
  EXPECT_EQ(q->hResult.asInt(), 0);
  EXPECT_TRUE(q->aStructure.isNil());
  EXPECT_EQ(q->nRecCount, 0);
  EXPECT_TRUE(errors_.records().empty());
  q->End();
  // There was no result to release, so End leaves the 0 and does not turn it into NIL.
  EXPECT_EQ(q->hResult.asInt(), 0);
  EXPECT_TRUE(q->hResult.isNumber());
  EXPECT_EQ(Query("SELECT * FROM clientes")->nRecCount, 4);
}

TEST_F(LoadingTest, AStatementRejectedAtFirstLoadLeavesARegisteredQueryWithoutResult) {
  auto q = Query("SELECT * FROM missing");
  ASSERT_TRUE(q);
  std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, 1146);
  EXPECT_NE(errors[0].description.find("missing"), std::string::npos) << errors[0].description;
  EXPECT_TRUE(Registered(q));
  EXPECT_TRUE(q->hResult.isNil());
  EXPECT_TRUE(q->aTables.empty()) << "a failed load does not split the statement";
  // (The connection's last error would be reported again by the next check.)
  ASSERT_TRUE(srv_->SqlQuery("DO 1"));
  EXPECT_EQ(q->Skip(), 0);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrNoResult)});
}

TEST_F(LoadingTest, AFailedReloadKeepsTheResultAndTheModel) {
  auto q = Query("SELECT * FROM clientes ORDER BY id");
  // Row 2 is chosen because a reload that went back to the start would show up as row 1.
  q->GoTo(Value(2));
  Value handle = q->hResult;
  q->cQuery = "SELECT * FROM clientes WHERE nosuch = 1";
  q->LoadQuery();
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_TRUE(q->hResult.exactEquals(handle));
  // The rejected statement had a WHERE clause, and an empty cWhere shows that it was never split.
  EXPECT_EQ(q->cWhere, "");
  EXPECT_EQ(q->nRecNo, 2);
  EXPECT_EQ(q->FieldGet(Value("name")).text().substr(0, 3), "Bob");
}

TEST_F(LoadingTest, AReloadKeepsTheRowNumberWithinTheNewResult) {
  auto q = Query("SELECT n FROM numbers ORDER BY n");
  q->GoTo(Value(50));
  // The setter returns the clause as it was before, here empty, and reloads. Row 50 does not exist
  // among the ten new rows, so the query stands on the last one, row 10.
  EXPECT_EQ(q->SetWhere(Value("n <= 10")).text(), "");
  EXPECT_EQ(q->cQuery, "SELECT n FROM numbers WHERE n <= 10 ORDER BY n");
  EXPECT_EQ(q->nRecCount, 10);
  EXPECT_EQ(q->nRecNo, 10);
  EXPECT_TRUE(q->Eof());
  EXPECT_FALSE(q->Bof());
  EXPECT_EQ(q->FieldGet(Value(1)).asInt(), 10);
  // Row 10 exists in this result of 21 to 60 and is kept, which gives the value 30. The row number
  // is carried over, not the record.
  q->SetWhere(Value("n > 20"));
  EXPECT_EQ(q->nRecNo, 10);
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->FieldGet(Value(1)).asInt(), 30);
}

TEST_F(LoadingTest, AResultWithoutRowsLeavesEveryBufferEntryNil) {
  auto q = Query("SELECT id, name FROM clientes WHERE id < 0");
  // A result without rows is still a result and has a handle, unlike a statement that returns no
  // result set.
  EXPECT_GT(q->hResult.asInt(), 0);
  EXPECT_EQ(q->nRecCount, 0);
  EXPECT_EQ(q->nRecNo, 1);
  EXPECT_TRUE(q->lBof);
  EXPECT_TRUE(q->lEof);
  for (const Value& buffer : {q->hRow, q->hOldRow}) {
    // Each column has its entry even without a row, so reading a field finds NIL and not a missing
    // key.
    ASSERT_EQ(buffer.size(), 2u);
    for (const auto& [key, value] : buffer.hash()->items()) EXPECT_TRUE(value.isNil()) << key.text();
  }
}

TEST_F(LoadingTest, ABufferKeepsEntriesOfColumnsAnEarlierResultHad) {
  auto q = Query("SELECT id, name FROM clientes");
  HashData* buffer = q->hRow.hash();
  q->cQuery = "SELECT id FROM clientes";
  q->LoadQuery();
  EXPECT_EQ(q->hRow.hash(), buffer) << "a load keeps the hash itself";
  EXPECT_EQ(q->nFCount, 1);
  // The column name is no longer in the result, but its entry stays. Code that walks the buffer
  // can therefore meet more entries than nFCount.
  EXPECT_TRUE(q->hRow.hash()->find(Value("_name")));
  EXPECT_TRUE(q->hOldRow.hash()->find(Value("_NAME")));
}

TEST_F(LoadingTest, BuffersCompareKeysWithoutCaseFromTheFirstLoadOn) {
  auto q = TQuellarQry::New(Value(), Value(srv_));
  // The key is put in while the hash still tells cases apart. The load must then find it under
  // _name, or the buffer would end up with two entries.
  q->hRow.put(Value("_Name"), Value("set before"));
  EXPECT_FALSE(q->hRow.hash()->caseInsensitive());
  q->cQuery = "SELECT name FROM clientes ORDER BY id";
  q->LoadQuery();
  EXPECT_TRUE(q->hRow.hash()->caseInsensitive());
  EXPECT_TRUE(q->hOldRow.hash()->caseInsensitive());
  EXPECT_EQ(q->hRow.size(), 1u);
  EXPECT_EQ(q->hRow.get(Value("_NAME")).text().substr(0, 3), "Ann");
}

TEST_F(LoadingTest, TheDescriptorsFollowTheCaseSettingOfTheLoad) {
  Exec("CREATE TABLE Mixed (Id INT)");
  Exec("INSERT INTO Mixed VALUES (5)");
  auto q = Query("SELECT Id FROM Mixed");
  EXPECT_EQ(q->aStructure.at(1).at(1).text(), "id");
  EXPECT_EQ(q->aStructure.at(1).at(2).text(), "mixed");
  ScopedSetting caseSensitive(Q_SETCASESENSITIVE, true);
  // The setting acts at the load: the table name read mixed before and reads Mixed afterwards.
  q->LoadQuery();
  EXPECT_EQ(q->aStructure.at(1).at(1).text(), "id");
  EXPECT_EQ(q->aStructure.at(1).at(2).text(), "Mixed");
  EXPECT_EQ(q->FieldGet(Value("ID")).asInt(), 5);  // the key keeps its case, the buffer ignores it
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, ColumnsThatShareANameShareOneEntry) {
  auto q = Query("SELECT name AS x, city AS X FROM clientes ORDER BY id");
  EXPECT_EQ(q->hRow.size(), 1u);
  // The keys of x and X are equal in a buffer that ignores case, and the column read last wins.
  // Asking for column 1, the name, therefore gives the city.
  EXPECT_EQ(q->FieldGet(Value(1)).text().substr(0, 4), "Rome");
  EXPECT_TRUE(q->FieldGet(Value(2)).exactEquals(q->FieldGet(Value(1))));
}

TEST_F(LoadingTest, EveryLoadCallsBOnLoadQueryFirst) {
  auto q = TQuellarQry::New(Value(), Value(srv_));
  std::vector<int64_t> seen;
  q->bOnLoadQuery = Value::NewCallback([&](Args& a) {
    auto self = Arg(a, 0).as<TQuellarQry>();
    // The callback notes the row count at the moment it runs, and -1 if it was not given the
    // query.
    seen.push_back(self ? self->nRecCount : -1);
    return Value();
  });
  q->cQuery = "SELECT * FROM clientes";
  q->LoadQuery();
  q->SetWhere(Value("id = 1"));
  q->cQuery = "SELECT * FROM missing";
  q->LoadQuery();
  // Each number is the count of the result held before the load: 0 at first, 3 before the filter
  // and 1 before the failing statement. The callback thus runs before the new result arrives, and
  // also for a load that fails.
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 3, 1}));
}

// The clause numbers are 1 for WHERE, 2 for GROUP BY, 3 for HAVING, 4 for ORDER BY and 5 for
// LIMIT.
struct FilterCase {
  const char* what;
  int clause;
  Value value;
  Value previous;     // what SetNewFilter returns
  const char* query;  // cQuery afterwards
  int64_t rows;       // rows loaded afterwards
};

TEST_F(LoadingTest, SetNewFilterReplacesOneClauseAndReloadsWithoutSplitting) {
  auto q = Query("SELECT id, name FROM clientes WHERE id > 1 ORDER BY id LIMIT 5");
  // The cases build on each other and must stay in this order, as each starts from the statement
  // the one before it left. The limits 1 and 0,2 also show that the reload does not split: a split
  // would have dropped them, and the next case could not get them back as the previous value.
  const std::vector<FilterCase> cases = {
      {"where dropped", 1, "", "id > 1", "SELECT id, name FROM clientes ORDER BY id LIMIT 5", 3},
      {"where set", 1, "city = 'Rome'", "", "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id LIMIT 5", 2},
      {"group", 2, "city", "", "SELECT id, name FROM clientes WHERE city = 'Rome' GROUP BY city ORDER BY id LIMIT 5",
       1},
      {"having", 3, "COUNT(*) > 5", "",
       "SELECT id, name FROM clientes WHERE city = 'Rome' GROUP BY city HAVING COUNT(*) > 5 ORDER BY id LIMIT 5", 0},
      {"group dropped by NIL",
       2,
       {},
       "city",
       "SELECT id, name FROM clientes WHERE city = 'Rome' HAVING COUNT(*) > 5 ORDER BY id LIMIT 5",
       0},
      {"having dropped", 3, "", "COUNT(*) > 5", "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id LIMIT 5",
       2},
      {"order", 4, "id DESC", "id", "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id DESC LIMIT 5", 2},
      {"limit as a number", 5, 1, "5", "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id DESC LIMIT 1", 1},
      {"limit as a text", 5, "0,2", "1", "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id DESC LIMIT 0,2",
       2},
      {"limit of another kind", 5, true, "0,2",
       "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id DESC LIMIT 0,2", 2},
      {"no such clause", 6, "x", {}, "SELECT id, name FROM clientes WHERE city = 'Rome' ORDER BY id DESC LIMIT 0,2", 2},
  };
  int loads = 0;
  q->bOnLoadQuery = Value::NewCallback([&](Args&) {
    ++loads;
    return Value();
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int before = loads;
    // A limit that is neither number nor text changes nothing but still returns the current one,
    // and an unknown clause number returns NIL.
    Value previous = q->SetNewFilter(Value(c.clause), c.value);
    EXPECT_TRUE(previous.exactEquals(c.previous)) << previous.str();
    EXPECT_EQ(q->cQuery, c.query);
    EXPECT_EQ(q->nRecCount, c.rows);
    // Each call loads exactly once, even where the value or the clause was not accepted.
    EXPECT_EQ(loads, before + 1);
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, TheShorthandsNameTheirClauses) {
  auto q = Query("SELECT id FROM clientes");
  // The second argument false holds back the reload, so these made-up clauses never reach the
  // server.
  q->SetWhere(Value("w"), Value(false));
  q->SetGroup(Value("g"), Value(false));
  q->SetHaving(Value("h"), Value(false));
  q->SetOrder(Value("o"), Value(false));
  q->SetLimit(Value(25), Value(false));
  EXPECT_EQ(q->cQuery, "SELECT id FROM clientes WHERE w GROUP BY g HAVING h ORDER BY o LIMIT 25");
  // The limit is held as text: the number 25 comes back as "25", and the real 2.5 is stored with
  // its decimals.
  EXPECT_EQ(q->send("SetLimit", {Value(Value::Real(2.5, 1)), Value(false)}).text(), "25");
  EXPECT_EQ(q->cLimit, "2.5");
}

TEST_F(LoadingTest, WithoutReloadOnlyTheStatementIsRewritten) {
  auto q = Query("SELECT id FROM clientes ORDER BY id");
  Value handle = q->hResult;
  q->SetWhere(Value("id = 2"), Value(false));
  EXPECT_EQ(q->cQuery, "SELECT id FROM clientes WHERE id = 2 ORDER BY id");
  EXPECT_TRUE(q->hResult.exactEquals(handle));
  // The statement and the rows held may differ until the next load: cQuery already asks for one
  // row while three are still there.
  EXPECT_EQ(q->nRecCount, 3);
  // Runs cQuery as it stands, without splitting it into the model.
  q->LoadQuery(Value(false));
  EXPECT_EQ(q->nRecCount, 1);
}

TEST_F(LoadingTest, RefreshRebuildsTheStatementFromTheModel) {
  auto q = TQuellarQry::New(Value(), Value(srv_));
  // Fills the model only; the first rows come with the Refresh below.
  q->BuildDatas(Value("SELECT Id, Name FROM clientes WHERE Id > 1 ORDER BY Id"));
  EXPECT_EQ(q->Refresh(), "SELECT id, name FROM clientes WHERE Id > 1 ORDER BY Id");
  EXPECT_EQ(q->cQuery, "SELECT id, name FROM clientes WHERE Id > 1 ORDER BY Id");
  EXPECT_EQ(q->nRecCount, 2);
  // Without splitting, a clause changed in the statement text alone is lost;
  // with splitting it is taken into the model first.
  q->cWhere = "";
  q->cQuery = "SELECT id FROM clientes WHERE id = 3";
  // The model still names both columns and its WHERE was just emptied, so the condition id = 3
  // written into cQuery is overwritten.
  EXPECT_EQ(q->send("Refresh").text(), "SELECT id, name FROM clientes ORDER BY Id");
  q->cQuery = "SELECT id FROM clientes WHERE id = 3";
  q->LoadQuery(Value(true));
  // The split replaced the columns and filled the empty WHERE. The order was already set and
  // stays, although the new text had none.
  EXPECT_EQ(q->Refresh(Value(true)), "SELECT id FROM clientes WHERE id = 3 ORDER BY Id");
  EXPECT_EQ(q->nRecCount, 1);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, CheckErrorGoesToTheServerObject) {
  auto q = Query("SELECT 1");
  // The error is set on the server object and reported through the query. The second check finds
  // nothing, so reporting an error also clears it.
  srv_->nInternalError = kErrFieldKind;
  q->CheckError();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrFieldKind)});
  q->CheckError();
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, AQueryOutlivingItsServerObjectEndsQuietly) {
  std::shared_ptr<TQuellarQry> q;
  Value handle;
  {
    // A second server object is used so that it can go out of scope while the query is still held.
    auto other = Connect();
    ASSERT_TRUE(other->SelectDB(Value(Database())));
    q = other->Query("SELECT * FROM clientes");
    handle = q->hResult;
    ASSERT_GT(handle.asInt(), 0);
  }
  // The server object freed the result of its registered query as it went.
  EXPECT_TRUE(q->hResult.isNil());
  EXPECT_EQ(MYSQLNUMROWS(handle).asInt(), 0);
  // The query's reference does not keep its server object alive, and reads as NIL once that is
  // gone.
  EXPECT_TRUE(q->send("oServer").isNil());
  // Without a server object, End, LoadQuery and GoTop do nothing and stay silent. With one, GoTop
  // on a query without a result would report an error.
  q->End();
  q->LoadQuery();
  EXPECT_EQ(q->GoTop(), 0);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LoadingTest, AQueryLoadedAgainAfterEndFreesItsOwnResult) {
  auto q = Query("SELECT * FROM clientes");
  q->End();
  // Loading works after End but does not register the query again, so the server object no longer
  // knows of this result.
  q->LoadQuery();
  Value handle = q->hResult;
  ASSERT_GT(handle.asInt(), 0);
  EXPECT_FALSE(Registered(q));
  // Dropping the last reference has to free the result, since no entry in aQueries is left through
  // which the server object could do it.
  q.reset();
  EXPECT_EQ(MYSQLNUMROWS(handle).asInt(), 0) << "the result was not freed";
}

}  // namespace
}  // namespace quellar::test
