// The export driver: type codes and workers, the members New sets, the
// empty-name report, Start, and the messages passed on to the worker.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/export/detail/dbf_alias.h"
#include "quellar/export/export.h"
#include "quellar/server/server.h"
#include "tests/export/export_fixture.h"

namespace quellar::test {
namespace {

// Takes the address of a static member function, so the plain TEST cases here, which have no
// fixture object, can still build the expected record by calling NotFound(code, operation).
constexpr auto NotFound = &ServerFixture::MessageNotFound;

// A type picks the DBF worker by its numeric value: the real 3.0 is stored as 3 and gets one,
// while 3.5, the string "3" and true are stored as given and get none. An unknown type raises no
// error; the driver is simply left with a null oExport.
TEST(ExportDriver, TypeCodesAndTheirWorkers) {
  struct Case {
    Value type;
    Value stored;
    const char* worker;  // class of the worker, "" for none
  };
  const Case cases[] = {
      {Value(3), Value(3), "TQuellarToDbf"},
      {Value::Real(3.0, 1), Value(3), "TQuellarToDbf"},
      {Value("3"), Value("3"), ""},
      {Value(0), Value(0), ""},
      {Value(4), Value(4), ""},
      {Value(-3), Value(-3), ""},
      {Value::Real(3.5, 1), Value::Real(3.5, 1), ""},
      {Value(true), Value(true), ""},
  };
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.str());
    auto exporter = TQuellarExport::New(c.type, Value(), Value("out.dbf"));
    EXPECT_EQ(exporter->nType, c.stored);
    EXPECT_EQ(exporter->oExport ? std::string(exporter->oExport->className()) : "", c.worker);
  }
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

TEST(ExportDriver, AnOmittedTypeIsOne) {
  EXPECT_EQ(TQuellarExport::New(Value(), Value(), Value("out.txt"))->nType, Value(1));
  EXPECT_EQ(TQuellarExport::New(Value(2), Value(), Value("out.xls"))->nType, Value(2));
}

// The worker has the same members as its driver but leaves them NIL and reaches the export's data
// through oMain. Callbacks are assigned to the driver after New, so copies taken by the worker
// during New would miss them.
TEST(ExportDriver, NewStoresItsArgumentsAndTheWorkerKeepsOnlyItsDriver) {
  const Value query = Value::NewArray();  // any value: the driver does not check it
  const Value columns = Value::NewArray({Value("id")});
  const Value pictures = Value::NewArray({Value("999")});
  auto exporter = TQuellarExport::New(Value(3), query, Value("out.dbf"), columns, pictures);
  EXPECT_EQ(exporter->oQuery, query);
  EXPECT_EQ(exporter->aColumns, columns);  // the same array, not a copy
  EXPECT_EQ(exporter->aPictures, pictures);
  EXPECT_EQ(exporter->cFileName, Value("out.dbf"));
  EXPECT_TRUE(exporter->bOnStart.isNil() && exporter->bOnRow.isNil() && exporter->bOnEnd.isNil());
  EXPECT_TRUE(exporter->send("oMain").isNil());

  // Held as a second owner, so the worker can be questioned on its own; its oMain must lead back
  // to this very driver.
  const std::shared_ptr<TQuellarExport> worker = exporter->oExport;
  ASSERT_TRUE(worker);
  EXPECT_EQ(worker->send("oMain"), Value(exporter));
  for (const char* member :
       {"oQuery", "aColumns", "aPictures", "cFileName", "nType", "bOnStart", "bOnRow", "bOnEnd", "oExport"}) {
    SCOPED_TRACE(member);
    EXPECT_TRUE(worker->send(member).isNil());
  }
}

TEST(ExportDriver, StartWithoutAWorkerDoesNothing) {
  RecordingErrorHandler errors;
  auto exporter = TQuellarExport::New(Value(7), Value(), Value("out"));
  EXPECT_TRUE(exporter->Start().isNil());
  EXPECT_TRUE(exporter->send("Start").isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

// Pins the order of a DBF export: bOnStart runs first, then the query is asked for its structure,
// and the table file is created only after that. With NIL as the query the second step fails with
// one message-not-found record, so no never.dbf appears in the working directory.
TEST(ExportDriver, ADbfExportWithoutAQueryObjectStopsAfterTheStartCallback) {
  RecordingErrorHandler errors;
  auto exporter = TQuellarExport::New(Value(3), Value(), Value("never"));
  int started = 0;
  exporter->bOnStart = Value::NewCallback([&started](Args&) {
    ++started;
    return Value();
  });
  exporter->Start();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{NotFound(kBaseMessageNotFound, "NIL: astructure")});
  EXPECT_FALSE(std::filesystem::exists("never.dbf"));
}

// The worker must not keep its driver alive. The driver owns the worker through oExport, so an
// owning oMain would close a cycle and neither would be freed. After the reset oMain reads as NIL,
// and Export has to notice that and return NIL without raising an error.
TEST(ExportDriver, AWorkerWhoseDriverIsGoneExportsNothing) {
  RecordingErrorHandler errors;
  auto exporter = TQuellarExport::New(Value(3), Value(), Value("never"));
  const std::shared_ptr<TQuellarExport> worker = exporter->oExport;
  exporter.reset();
  EXPECT_TRUE(worker->send("oMain").isNil());
  EXPECT_TRUE(worker->Export().isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

TEST(ExportDriver, MessagesTheDriverDoesNotKnowGoToTheWorker) {
  RecordingErrorHandler errors;
  auto exporter = TQuellarExport::New(Value(3), Value(), Value("out"));
  // The cast gives direct access to the worker's fields, so each message sent to the driver can be
  // checked against the object it should have reached.
  auto worker = std::dynamic_pointer_cast<TQuellarToDbf>(exporter->oExport);
  ASSERT_TRUE(worker);

  EXPECT_TRUE(exporter->send("cDriver").isNil());
  EXPECT_EQ(exporter->send("_cDriver", {Value("DBFNTX")}), Value("DBFNTX"));
  EXPECT_EQ(worker->cDriver, Value("DBFNTX"));
  // Message names ignore case, for forwarded messages too.
  EXPECT_EQ(exporter->send("CALIAS"), worker->cAlias);
  // Only the first argument is passed on, and only when it is not NIL.
  exporter->send("_cDriver", {Value("FIRST"), Value("SECOND")});
  EXPECT_EQ(worker->cDriver, Value("FIRST"));
  // A NIL in first place is not skipped in favour of the second argument: the assignment clears
  // cDriver instead of storing SECOND.
  exporter->send("_cDriver", {Value(), Value("SECOND")});
  EXPECT_TRUE(worker->cDriver.isNil());

  // The driver's own members stay the driver's.
  const Value callback = Value::NewCallback([](Args&) { return Value(); });
  exporter->send("_bOnRow", {callback});
  EXPECT_EQ(exporter->bOnRow, callback);
  EXPECT_TRUE(worker->bOnRow.isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

// The class in the record tells who gave up on the name. With type 3 the message has gone on to
// the worker, so TQUELLARTODBF is named; type 9 has no worker, so the driver reports it itself.
// The name is given in lower case without its leading underscore, and only the sub code tells an
// assignment from a read.
TEST(ExportDriver, NamesNobodyKnows) {
  struct Case {
    Value type;
    const char* name;
    ErrorRecord record;
  };
  const Case cases[] = {
      {Value(3), "cNoSuch", NotFound(kBaseMessageNotFound, "TQUELLARTODBF: cnosuch")},
      {Value(3), "_cNoSuch", NotFound(kBaseAssignNotFound, "TQUELLARTODBF: cnosuch")},
      {Value(9), "cDriver", NotFound(kBaseMessageNotFound, "TQUELLAREXPORT: cdriver")},
      {Value(9), "_cAlias", NotFound(kBaseAssignNotFound, "TQUELLAREXPORT: calias")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh handler for each case, so the exact comparison below sees that case's record alone.
    RecordingErrorHandler errors;
    auto exporter = TQuellarExport::New(c.type, Value(), Value("out"));
    EXPECT_TRUE(exporter->send(c.name, {Value("x")}).isNil());
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{c.record});
  }
}

TEST(DbfWorker, TheAliasIsTempAndFourDigits) {
  struct Case {
    double draw;
    const char* alias;
  };
  const Case cases[] = {
      {100.0, "TEMP0100"},    {100.4949, "TEMP0100"}, {100.4951, "TEMP0101"},  // two decimals first: 100.50
      {100.5, "TEMP0101"},    {543.21, "TEMP0543"},   {998.4949, "TEMP0998"},
      {998.4951, "TEMP0999"}, {998.5, "TEMP0999"},    {998.9999, "TEMP0999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(exporting::detail::AliasForDraw(c.draw), c.alias);
  }
}

TEST(DbfWorker, EveryWorkerDrawsItsAlias) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    auto exporter = TQuellarExport::New(Value(3), Value(), Value("out"));
    const std::string alias = exporter->send("cAlias").text();
    ASSERT_EQ(alias.size(), 8u) << alias;
    ASSERT_EQ(alias.substr(0, 5), "TEMP0") << alias;
    // Skips TEMP and reads all four digits; std::stoi works in base 10 by default, so the leading
    // zero does not make the number octal.
    const int number = std::stoi(alias.substr(4));
    ASSERT_TRUE(number >= 100 && number <= 999) << alias;
    seen.insert(alias);
  }
  // 2000 uniform draws over 900 numbers hit about 800 of them.
  EXPECT_GT(seen.size(), 700u);
}

class ExportNames : public ExportFixture {};

// An empty name is reported but does not stop New: the query is still stored, and a DBF worker
// still completes the name, turning "" into ".dbf". Spaces, tabs and line ends alone count as
// empty, yet the name is kept untrimmed.
TEST_F(ExportNames, AnEmptyFileNameIsReported) {
  auto query = srv_->Query("SELECT 1 AS one");
  struct Case {
    Value type;
    Value name;
    Value kept;                      // the driver's cFileName after New
    std::vector<ErrorRecord> after;  // records after the 9027
  };
  // Raised when the worker tries to append ".dbf" to a NIL name. It applies only to type 3 with
  // NIL, since an empty string can be joined, and cFileName then stays NIL.
  ErrorRecord plus;
  plus.subsystem = "BASE";
  plus.subCode = kBaseArgPlus;
  plus.description = "Argument error";
  plus.operation = "+";
  const Case cases[] = {
      {Value(7), Value(), Value(), {}},           {Value(7), Value(""), Value(""), {}},
      {Value(7), Value("   "), Value("   "), {}}, {Value(7), Value("\t\r\n"), Value("\t\r\n"), {}},
      {Value(3), Value(""), Value(".dbf"), {}},   {Value(3), Value("   "), Value("   .dbf"), {}},
      {Value(3), Value(), Value(), {plus}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.str() + " [" + c.name.str() + "]");
    auto exporter = TQuellarExport::New(c.type, Value(query), c.name);
    // The order is part of the check: the driver reports the name before the worker tries to
    // complete it.
    std::vector<ErrorRecord> expected{Internal(kErrExportFileName)};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(TakeErrors(), expected);
    EXPECT_EQ(exporter->cFileName, c.kept);
    EXPECT_TRUE(exporter->oQuery.as<TQuellarQry>() == query);
  }
}

TEST_F(ExportNames, ExportWithoutArgumentsIsATextExportWithoutAName) {
  auto query = srv_->Query("SELECT 1 AS one");
  auto exporter = query->Export(Value(), Value());
  EXPECT_EQ(exporter->nType, Value(1));
  EXPECT_EQ(exporter->oQuery, Value(query));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrExportFileName)});
  // Sent by name with no arguments at all, Export must behave as it does with two NILs: type 1 and
  // the same single report.
  const Value byName = query->send("Export");
  EXPECT_EQ(Send(byName, "nType"), Value(1));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrExportFileName)});
}

// The TEXT column makes each export write a memo file beside its table, so both names can be
// checked.
TEST_F(ExportNames, TheDbfWorkerCompletesTheFileName) {
  Exec("CREATE TABLE notes (id INT, body TEXT)");
  Exec("INSERT INTO notes VALUES (1, 'a note')");
  struct Case {
    const char* given;
    const char* table;
    const char* memo;
  };
  // ".dbf" is appended unless the name already contains it anywhere, in any case: a.dbfx and
  // old.DbF.bak stay as they are, while client.txt becomes client.txt.dbf. The memo name swaps
  // whatever follows the last point for dbt, so old.DbF.bak gives old.DbF.dbt.
  const Case cases[] = {
      {"client", "client.dbf", "client.dbt"},
      {"client.dbf", "client.dbf", "client.dbt"},
      {"CLIENT.DBF", "CLIENT.DBF", "CLIENT.dbt"},
      {"client.txt", "client.txt.dbf", "client.txt.dbt"},
      {"a.dbfx", "a.dbfx", "a.dbt"},
      {"old.DbF.bak", "old.DbF.bak", "old.DbF.dbt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    auto query = srv_->Query("SELECT * FROM notes");
    auto exporter = query->Export(Value(3), Value(File(c.given)));
    EXPECT_EQ(exporter->cFileName, Value(File(c.table)));
    exporter->Start();
    // Closes the tables before their bytes are read back, so no data is still waiting in an open
    // work area.
    table::CloseAllTables();
    EXPECT_EQ(DbfBytes(File(c.table)).recordCount, 1u);
    // The first 512-byte block of the memo file is its header, so the first memo starts at offset
    // 512. The 8 bytes are the 6 of "a note" and the two 0x1A that end it.
    EXPECT_EQ(ReadFile(File(c.memo)).substr(512, 8), "a note\x1a\x1a");
    // Removing both files lets the next case start clean, as the first two write the same names,
    // and leaves the directory empty for the last check.
    std::filesystem::remove(File(c.table));
    std::filesystem::remove(File(c.memo));
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // Nothing else was written.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

}  // namespace
}  // namespace quellar::test
