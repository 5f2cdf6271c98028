// The text export of real query results: the bytes of the file for each
// layout the members and the driver's lists choose, the create, append and
// rewrite rules, the callbacks, and values written as the query gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/core/settings.h"
#include "quellar/export/export.h"
#include "tests/support/run_command.h"
#include "tests/text/text_fixture.h"

namespace quellar::test {
namespace {

// Runs exports of real query results and compares the files byte for byte. A test creates its
// tables, opens a query, builds a driver on it with NewTextExport, assigns members or callbacks,
// calls Start and then reads the file and the collected errors. The driver holds the worker in
// oExport from construction on and passes it the layout members it is sent, so assignments belong
// between construction and Start. Start writes from the query's current row to its end, which
// makes the row position part of a test's input. The pad-right setting also shapes the bytes, so
// many tests turn it off first.
class TextExport : public TextExportFixture {};

// The descriptor lengths of the people table: INT is 11 wide, a VARCHAR(5)
// is 20 bytes of the connection's utf8mb4, and INT(5) is 5. Only the text
// column's values, and so its header name, are padded, and only while the
// pad-right setting is on.
void ExpectPeopleLengths(TQuellarQry& q) {
  // A failed ASSERT here leaves only this helper, not the test that called it; the caller goes on
  // to its own checks.
  ASSERT_EQ(q.FieldLen(Value("id")), 11);
  ASSERT_EQ(q.FieldLen(Value("name")), 20);
  ASSERT_EQ(q.FieldLen(Value("description")), 5);
}

TEST_F(TextExport, DefaultsWriteOneLinePerRowWithPaddedText) {
  MakePeople();
  ExpectPeopleLengths(*Query("SELECT * FROM people"));
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const std::string file = File("people.txt");
  // Only name is filled up: "Ann" gets 17 blanks to reach 20, while id is written as "1" although
  // its field length is 11.
  NewTextExport(q, file)->Start();
  // Pad-right is on by default: name comes padded to its 20 bytes.
  EXPECT_EQ(ReadBytes(file), "1;Ann                 \r\n2;Bob                 \r\n");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// One table drives all layouts over the same two rows, (1, Ann) and (2, Bob). A new layout needs
// only a new case: members go in through the set function, column and picture lists through the
// constructor, and an empty {} for either list is NIL.
TEST_F(TextExport, LayoutsChosenByTheMembersAndTheLists) {
  struct Case {
    const char* name;
    const char* statement;
    std::function<void(TQuellarExport&)> set;  // assignments made through the driver
    Value columns;
    Value pictures;
    std::string expected;
  };
  // Turns a list of pairs into a function that sends the driver one assignment per pair:
  // {"lAddHeader", true} becomes the message "_lAddHeader" with true as its argument. The list is
  // captured by value because the returned function is kept in the case table and runs long after
  // this call has ended.
  auto assign = [](std::vector<std::pair<const char*, Value>> members) {
    return [members](TQuellarExport& exporter) {
      for (const auto& [member, value] : members) exporter.send(std::string("_") + member, {value});
    };
  };
  const char* people = "SELECT id, name FROM people ORDER BY id";
  // The qualifier goes around every value, numbers and header names included. A picture sets the
  // width of a number: "999.99" has six places, so 1 becomes "  1.00" with two leading blanks,
  // while the NIL beside it leaves its column alone.
  const Case cases[] = {
      {"defaults", people, assign({}), {}, {}, "1;Ann\r\n2;Bob\r\n"},
      {"qualifier and header",
       people,
       assign({{"cTextQualifer", Value("\"")}, {"lAddHeader", Value(true)}}),
       {},
       {},
       "\"id\";\"name\"\r\n"
       "\"1\";\"Ann\"\r\n\"2\";\"Bob\"\r\n"},
      {"a header name longer than its field's length stays whole",
       "SELECT id, description FROM people ORDER BY id",
       assign({{"lAddHeader", Value(true)}}),
       {},
       {},
       "id;description\r\n1;10\r\n2;20\r\n"},
      {"a two-character delimiter", people, assign({{"cFieldDelimiter", Value(", ")}}), {}, {}, "1, Ann\r\n2, Bob\r\n"},
      {"an empty delimiter", people, assign({{"cFieldDelimiter", Value("")}}), {}, {}, "1Ann\r\n2Bob\r\n"},
      {"a row delimiter of its own, after the header too",
       people,
       assign({{"cRowDelimiter", Value("\n")}, {"lAddHeader", Value(true)}}),
       {},
       {},
       "id;name\n1;Ann\n2;Bob\n"},
      {"a qualifier of two characters",
       people,
       assign({{"cTextQualifer", Value("<>")}}),
       {},
       {},
       "<>1<>;<>Ann<>\r\n<>2<>;<>Bob<>\r\n"},
      {"a column list in another order: header widths by position, values by name",
       people,
       assign({{"lAddHeader", Value(true)}}),
       Value::NewArray({Value("name"), Value("id")}),
       {},
       "name;id\r\nAnn;1\r\nBob;2\r\n"},
      {"a column list keeps the names as given",
       people,
       assign({{"lAddHeader", Value(true)}}),
       Value::NewArray({Value("NAME")}),
       {},
       "NAME\r\nAnn\r\nBob\r\n"},
      {"a column named twice", people, assign({}), Value::NewArray({Value("id"), Value("id")}), {}, "1;1\r\n2;2\r\n"},
      {"an empty column list means every field", people, assign({}), Value::NewArray(), {}, "1;Ann\r\n2;Bob\r\n"},
      {"pictures, one per column",
       people,
       assign({}),
       {},
       Value::NewArray({Value("999.99"), Value()}),
       "  1.00;Ann\r\n  2.00;Bob\r\n"},
      {"a picture on a text leaves it as it is",
       people,
       assign({}),
       {},
       Value::NewArray({Value(), Value("999")}),
       "1;Ann\r\n2;Bob\r\n"},
      {"pictures that are no array", people, assign({}), {}, Value("999.99"), "1;Ann\r\n2;Bob\r\n"},
  };
  MakePeople();
  ExpectPeopleLengths(*Query("SELECT * FROM people"));
  // Without this, name would be filled to 20 bytes and every expected "Ann" would need 17 blanks
  // after it.
  ScopedSetting padding(Q_SETPADRIGHT, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Query(c.statement);
    // The cases share one path. As lAppend is false by default, each export must also replace what
    // the case before it left behind.
    const std::string file = File("layout.txt");
    auto exporter = NewTextExport(q, file, c.columns, c.pictures);
    // The worker already exists here, so the members reach it before Start reads them.
    c.set(*exporter);
    exporter->Start();
    EXPECT_EQ(ReadBytes(file), c.expected);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    q->End();
  }
}

// Checks the worker's starting values and that the driver and the worker answer alike for the
// layout members, whichever of the two is asked.
TEST_F(TextExport, MembersAfterNewAndThroughTheDriver) {
  MakePeople();
  auto q = Query("SELECT id FROM people");
  auto exporter = NewTextExport(q, File("members.txt"));
  // The lines below go through this pointer, so the test has to stop here if New made no worker.
  ASSERT_TRUE(exporter->oExport);
  EXPECT_EQ(exporter->oExport->className(), "TQuellarToText");
  // hFile is NIL because New opens no file; it holds a descriptor only while an export runs.
  const std::pair<const char*, Value> defaults[] = {
      {"cRowDelimiter", Value("\r\n")}, {"cTextQualifer", Value("")}, {"cFieldDelimiter", Value(";")},
      {"lAppend", Value(false)},        {"lAddHeader", Value(false)}, {"hFile", Value()},
  };
  for (const auto& [member, value] : defaults) {
    SCOPED_TRACE(member);
    EXPECT_EQ(exporter->oExport->send(member), value);
    EXPECT_EQ(exporter->send(member), value);
  }
  // An assignment message answers with the value assigned. It is sent to the driver and then read
  // back from the worker as well, there with the name in capitals, since member names are matched
  // without regard to case.
  EXPECT_EQ(exporter->send("_cFieldDelimiter", {Value(",")}), Value(","));
  EXPECT_EQ(exporter->send("cFieldDelimiter"), Value(","));
  EXPECT_EQ(exporter->oExport->send("CFIELDDELIMITER"), Value(","));
  // The worker's own copies of the driver's members stay NIL; it reads them
  // from the driver.
  EXPECT_TRUE(exporter->oExport->send("cFileName").isNil());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// The same two rows are written with and without pictures, so the difference between the two
// expected texts is what the pictures do.
TEST_F(TextExport, ValuesAreWrittenAsTheQueryAndTheirPicturesGiveThem) {
  Exec(
      "CREATE TABLE kinds (flag TINYINT(1), amount DECIMAL(6,2), neg INT, big BIGINT UNSIGNED, born DATE, "
      "missing DATE, note TEXT)");
  // 18446744073709551615 is the largest unsigned 64-bit number: it fits neither a signed 64-bit
  // integer nor a double exactly, so its digits survive only if no such conversion lies on the
  // way.
  Exec(
      "INSERT INTO kinds VALUES (1, 12.5, -7, 18446744073709551615, '2024-03-14', NULL, 'memo'), "
      "(0, 0, 0, 0, '1999-12-31', NULL, '')");
  ScopedSetting padding(Q_SETPADRIGHT, false);
  struct Case {
    const char* name;
    Value pictures;
    std::string expected;
  };
  // TINYINT(1) is written as .T. or .F., and a NULL date as blanks between its separators, in the
  // picture's order if there is one. "9,999.9" is seven places wide, so 12.50 becomes "   12.5"
  // and 0 becomes "    0.0"; "999" turns -7 into " -7".
  const Case cases[] = {
      {"without pictures",
       {},
       ".T.;12.50;-7;18446744073709551615;03/14/24;  /  /  ;memo\r\n.F.;0.00;0;0;12/31/99;  /  /  ;\r\n"},
      {"with pictures",
       Value::NewArray(
           {Value(), Value("9,999.9"), Value("999"), Value(), Value("dd.mm.yyyy"), Value("yyyy-mm-dd"), Value()}),
       ".T.;   12.5; -7;18446744073709551615;14.03.2024;    -  -  ;memo\r\n"
       ".F.;    0.0;  0;0;31.12.1999;    -  -  ;\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table has no key column; the descending flag puts the row with .T. first, as the
    // expected texts need.
    auto q = Query("SELECT * FROM kinds ORDER BY flag DESC");
    const std::string file = File("kinds.txt");
    NewTextExport(q, file, {}, c.pictures)->Start();
    EXPECT_EQ(ReadBytes(file), c.expected);
    q->End();
  }
  // Checked once after both cases, so an error raised by either one shows up here.
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// With a qualifier, a qualifier inside a value is doubled; nothing else in a
// value is escaped, and without a qualifier nothing at all.
TEST_F(TextExport, AQualifierInsideAValueIsDoubled) {
  Exec("CREATE TABLE notes (n INT, v VARCHAR(10))");
  // The doubled backslashes reach the server as \r\n and \t, which its string literals turn into
  // real control characters. The last two values are made of the qualifiers themselves.
  Exec("INSERT INTO notes VALUES (1, 'a;b\"c'), (2, 'x\\r\\ny'), (3, 'tab\\there'), (4, '\"\"'), (5, '<<>>')");
  ScopedSetting padding(Q_SETPADRIGHT, false);
  struct Case {
    const char* qualifier;
    std::string expected;
  };
  // The value "" under the qualifier " has two quotes, doubled to four, plus one on each side: six
  // in all. In <<>> the pair <> occurs once, in the middle, so the value becomes <<><>> and is
  // then enclosed in <> on both sides. Line breaks and tabs stay raw in every case.
  const Case cases[] = {
      {"\"", "\"a;b\"\"c\"\r\n\"x\r\ny\"\r\n\"tab\there\"\r\n\"\"\"\"\"\"\r\n\"<<>>\"\r\n"},
      {"", "a;b\"c\r\nx\r\ny\r\ntab\there\r\n\"\"\r\n<<>>\r\n"},
      {"<>", "<>a;b\"c<>\r\n<>x\r\ny<>\r\n<>tab\there<>\r\n<>\"\"<>\r\n<><<><>><>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("qualifier ") + c.qualifier);
    auto q = Query("SELECT v FROM notes ORDER BY n");
    const std::string file = File("notes.txt");
    auto exporter = NewTextExport(q, file);
    // The empty string is assigned too; it means no qualifier, so nothing is enclosed or doubled.
    exporter->send("_cTextQualifer", {Value(c.qualifier)});
    exporter->Start();
    EXPECT_EQ(ReadBytes(file), c.expected);
    q->End();
  }
}

// Bytes still waiting in the buffer have to go out before a line too long for it, or the lines
// would change places in the file.
TEST_F(TextExport, LinesLongerThanTheWriteBufferKeepTheirPlace) {
  Exec("CREATE TABLE long_lines (n INT, v LONGTEXT)");
  // Short rows stand before and between the long ones to show any change of order. The last line
  // is a near fit: 65530 characters plus "5;" and the line end make 65534 bytes, two short of 64
  // KiB.
  Exec(
      "INSERT INTO long_lines VALUES (1, 'short'), (2, REPEAT('x', 200000)), (3, 'after'), "
      "(4, REPEAT('y', 70000)), (5, REPEAT('z', 65530))");
  auto q = Query("SELECT n, v FROM long_lines ORDER BY n");
  const std::string file = File("long.txt");
  // Pad-right is still on here, but a LONGTEXT value is not padded, so the expected lines have no
  // trailing blanks.
  NewTextExport(q, file)->Start();
  EXPECT_EQ(ReadBytes(file), "1;short\r\n2;" + std::string(200000, 'x') + "\r\n3;after\r\n4;" +
                                 std::string(70000, 'y') + "\r\n5;" + std::string(65530, 'z') + "\r\n");
}

TEST_F(TextExport, TheExportRunsFromTheCurrentRowAndLeavesTheQueryAtItsEnd) {
  MakePeople();
  Exec("INSERT INTO people VALUES (3, 'Cy', 30)");
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  // Start does not go back to the top: with the query on row 2, Ann's row is left out.
  q->GoTo(Value(2));
  const std::string file = File("rest.txt");
  auto exporter = NewTextExport(q, file);
  exporter->Start();
  EXPECT_EQ(ReadBytes(file), "2;Bob\r\n3;Cy\r\n");
  EXPECT_TRUE(q->Eof());
  // At the end the query still reports the last row's number, 3, together with Eof, not a position
  // past it.
  EXPECT_EQ(q->RecNo(), 3);
  // A second Start finds the query at its end: the file is rewritten empty.
  exporter->Start();
  EXPECT_EQ(ReadBytes(file), "");
}

// Covers the file before and after an export for combinations of append, header, an empty result
// and an existing file. The where text "1" selects both rows and "id > 9" selects none.
TEST_F(TextExport, CreateAppendAndRewrite) {
  struct Case {
    const char* name;
    const char* where;
    bool append, header;
    int starts;                         // how often Start runs, each from the first row
    std::optional<std::string> before;  // the file's bytes before the export; none: no file
    std::string expected;
  };
  const std::string header = "id;name\r\n";
  const std::string rows = "1;Ann\r\n2;Bob\r\n";
  // Much longer than the 14 bytes of the two rows, so a rewrite that did not cut the file would
  // leave 986 of these characters behind them.
  const std::string longer(1000, 'x');
  const Case cases[] = {
      {"an empty query with a header writes the header only", "id > 9", false, true, 1, std::nullopt, header},
      {"an empty query without a header creates an empty file", "id > 9", false, false, 1, std::nullopt, ""},
      {"an empty query without a header empties the file", "id > 9", false, false, 1, longer, ""},
      {"an empty query appended without a header leaves the file as it was", "id > 9", true, false, 1, "kept\r\n",
       "kept\r\n"},
      {"an empty query appended with a header adds the header", "id > 9", true, true, 1, "kept\r\n",
       "kept\r\n" + header},
      {"append creates a missing file", "1", true, false, 1, std::nullopt, rows},
      {"append twice with a header: a header before each export's rows", "1", true, true, 2, "old\r\n",
       "old\r\n" + header + rows + header + rows},
      {"a rewrite of a longer file leaves only the new lines", "1", false, false, 1, longer, rows},
      {"a rewrite each time", "1", false, true, 2, std::nullopt, header + rows},
  };
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("target.txt");
    // All cases use one path, so the file of the previous case has to go; otherwise a case that
    // starts without a file would find one.
    std::filesystem::remove(file);
    if (c.before) WriteBytes(file, *c.before);
    auto q = Query(std::string("SELECT id, name FROM people WHERE ") + c.where + " ORDER BY id");
    auto exporter = NewTextExport(q, file);
    exporter->send("_lAppend", {Value(c.append)});
    exporter->send("_lAddHeader", {Value(c.header)});
    for (int i = 0; i < c.starts; ++i) {
      // Start leaves the query at its end. Without this move the second Start would find no rows,
      // and the case that appends twice would get a second header with nothing after it.
      q->GoTop();
      exporter->Start();
    }
    // Keeps an expected empty file apart from no file at all.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadBytes(file), c.expected);
    q->End();
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// Records what every callback is given and what state the file is in at that moment, and compares
// the records after Start has returned.
TEST_F(TextExport, CallbacksGetTheWorkerTheLineNumberAndTheLine) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const std::string file = File("calls.txt");
  // Old text in the file makes it visible that the export has emptied it before the start callback
  // runs.
  WriteBytes(file, "old contents\r\n");
  auto exporter = NewTextExport(q, file);
  exporter->send("_lAddHeader", {Value(true)});
  struct Seen {
    Call call;
    std::string onDisk;  // the file's bytes when the callback ran
    bool fileHeld;       // the worker's hFile was a descriptor then
  };
  std::vector<Seen> seen;
  // Builds a callback that records its own call. The name is captured by value because it is a
  // parameter of observe and is gone once observe returns; seen and file are locals of the test
  // and outlive Start, so references to them will do.
  auto observe = [&](const char* name) {
    return Value::NewCallback([&, name](Args& args) {
      seen.push_back({{name, args}, ReadBytes(file), Send(args[0], "hFile").isNumber()});
      return Value();
    });
  };
  // The callbacks are set on the driver, yet the first argument they receive is the worker.
  exporter->bOnStart = observe("start");
  exporter->bOnRow = observe("row");
  exporter->bOnEnd = observe("end");
  exporter->Start();

  const Value worker(exporter->oExport);
  // One start, two rows and one end: the header line triggers no row callback. The count must be
  // right before the loop uses the same index for both lists.
  ASSERT_EQ(seen.size(), 4u);
  // Line numbers count the rows from 1 and leave the header out, and the line passed includes its
  // row delimiter.
  const std::vector<std::pair<std::string, Args>> expected = {
      {"start", {worker}},
      {"row", {worker, Value(1), Value("1;Ann\r\n")}},
      {"row", {worker, Value(2), Value("2;Bob\r\n")}},
      {"end", {worker}},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].call.callback, expected[i].first);
    EXPECT_EQ(seen[i].call.args, expected[i].second);
    // The file is open, and already emptied, from before the start callback
    // until after the end callback.
    EXPECT_TRUE(seen[i].fileHeld);
  }
  // Empty even though a header was asked for: the header is written after the start callback. What
  // is on disk during the later callbacks is not compared.
  EXPECT_EQ(seen.front().onDisk, "");
  EXPECT_TRUE(worker.object()->send("hFile").isNil());
  EXPECT_EQ(ReadBytes(file), "id;name\r\n1;Ann\r\n2;Bob\r\n");
}

// Shows when the members are read: lAddHeader after the start callback, and the field delimiter
// anew for each row.
TEST_F(TextExport, MembersChangedByACallbackApplyFromThenOn) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const std::string file = File("changed.txt");
  auto exporter = NewTextExport(q, file);
  // Turning the header on here still works because the header is written only after this callback.
  exporter->bOnStart = Value::NewCallback([](Args& args) {
    Send(args[0], "_lAddHeader", {Value(true)});
    return Value();
  });
  // The callback gets a line that is already built, so row 1 keeps ";" and the new delimiter first
  // shows in row 2, as "2|Bob".
  exporter->bOnRow = Value::NewCallback([](Args& args) {
    Send(args[0], "_cFieldDelimiter", {Value("|")});
    return Value();
  });
  exporter->Start();
  EXPECT_EQ(ReadBytes(file), "id;name\r\n1;Ann\r\n2|Bob\r\n");
}

// A row callback may replace the query's result during an export; the columns chosen at the start
// are then looked up by name in the new result.
TEST_F(TextExport, AResultLoadedByACallbackIsReadByTheColumnNames) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const std::string file = File("reloaded.txt");
  auto exporter = NewTextExport(q, file);
  exporter->bOnRow = Value::NewCallback([q](Args& args) {
    if (args[1] == Value(1)) {
      q->cQuery = "SELECT description, name, id FROM people ORDER BY id";
      q->LoadQuery();
    }
    return Value();
  });
  exporter->Start();
  EXPECT_EQ(ReadBytes(file), "1;Ann\r\n2;Bob\r\n");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// The query has two columns, so after the export the picture list has exactly two entries,
// whatever its length was before.
TEST_F(TextExport, APictureListOfAnotherLengthIsResizedInPlace) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  struct Case {
    const char* name;
    std::vector<Value> pictures;
    std::vector<Value> completed;
    std::string expected;
  };
  const Case cases[] = {
      {"short: extended with NIL", {Value("99.9")}, {Value("99.9"), Value()}, " 1.0;Ann\r\n 2.0;Bob\r\n"},
      {"long: cut", {Value("99.9"), Value(), Value("999")}, {Value("99.9"), Value()}, " 1.0;Ann\r\n 2.0;Bob\r\n"},
      {"empty: all NIL", {}, {Value(), Value()}, "1;Ann\r\n2;Bob\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Query("SELECT id, name FROM people ORDER BY id");
    // Each case gets an array of its own because the export changes it, and the handle is kept
    // here to look at it afterwards.
    const Value pictures = Value::NewArray(c.pictures);
    const std::string file = File("pictures.txt");
    auto exporter = NewTextExport(q, file, {}, pictures);
    exporter->Start();
    EXPECT_EQ(ReadBytes(file), c.expected);
    EXPECT_EQ(exporter->aPictures, pictures);  // the caller's own array
    ASSERT_TRUE(pictures.array());
    // The change is visible to the caller: a list of three pictures has lost its third entry, and
    // an empty one now holds two NILs.
    EXPECT_EQ(pictures.array()->items, c.completed);
    q->End();
  }
}

// An unknown column does not stop the export: its place in the line stays empty, and the errors
// come again for each row.
TEST_F(TextExport, AColumnTheQueryDoesNotKnowIsReportedOnEveryRow) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const std::string file = File("unknown.txt");
  NewTextExport(q, file, Value::NewArray({Value("id"), Value("nosuch")}))->Start();
  EXPECT_EQ(ReadBytes(file), "1;\r\n2;\r\n");
  // The third error of a row: the failed read gives nothing that can be joined to the line, so the
  // "+" fails as well.
  ErrorRecord joined;
  joined.subsystem = "BASE";
  joined.subCode = kBaseArgPlus;
  joined.description = "Argument error";
  joined.operation = "+";
  // The order counts, as the lists are compared entry by entry: looking up the name, reading the
  // field, joining the text. Two rows make six records.
  const std::vector<ErrorRecord> perRow = {Internal(kErrFieldName), Internal(kErrFieldRead), joined};
  std::vector<ErrorRecord> expected = perRow;
  expected.insert(expected.end(), perRow.begin(), perRow.end());
  EXPECT_EQ(TakeErrors(), expected);
}

// Start refuses anything that is not a query before it opens the file or runs a callback.
TEST_F(TextExport, WithoutAQueryObjectNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<Value()> query;
    std::vector<ErrorRecord> errors;
  };
  // An object is asked for its structure to find out whether it is a query, and a server object
  // does not know that message. NIL and an array are turned away without an error.
  const ErrorRecord notFound = MessageNotFound(kBaseMessageNotFound, "TQUELLARSRV: astructure");
  const Case cases[] = {
      {"NIL", [] { return Value(); }, {}},
      {"an array", [] { return Value::NewArray({Value(1)}); }, {}},
      {"an object that is no query object", [this] { return Value(srv_); }, {notFound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("never.txt");
    auto exporter = TQuellarExport::New(Value(1), c.query(), Value(file));
    std::vector<Call> calls;
    // Set before Start, so that an empty list afterwards proves that not even the start callback
    // ran.
    RecordCallbacks(*exporter, calls);
    EXPECT_TRUE(exporter->Start().isNil());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(TakeErrors(), c.errors);
  }
}

// Python's csv module, which shares no code with the exporter, has to split the file into the
// values that were stored.
TEST_F(TextExport, AnIndependentCsvReaderReadsTheValuesBack) {
  Exec("CREATE TABLE csv (id INT, name VARCHAR(20))");
  // Each awkward value tests one thing: a delimiter inside a value, an empty string, qualifiers to
  // be doubled, and a line break that must not end the record.
  Exec("INSERT INTO csv VALUES (1, 'Ann Lee'), (2, 'Bob, Jr.'), (3, ''), (4, 'say \"hi\"'), (5, 'two\\r\\nlines')");
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM csv ORDER BY id");
  const std::string file = File("people.csv");
  auto exporter = NewTextExport(q, file);
  exporter->send("_cFieldDelimiter", {Value(",")});
  exporter->send("_cTextQualifer", {Value("\"")});
  exporter->send("_lAddHeader", {Value(true)});
  exporter->Start();
  // newline="" stops Python from turning the CR LF inside the last value into a bare LF. Printing
  // as JSON shows control characters as escapes, so the whole result is one line that can be
  // compared exactly.
  const CommandResult result = RunCommand(
      "/usr/bin/python3 -c 'import csv, json, sys; "
      "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\")))))' " +
      ShellQuote(file));
  ASSERT_EQ(result.exit_status, 0);
  // With padding off no value is padded, and no header name either.
  EXPECT_EQ(result.output,
            "[[\"id\", \"name\"], [\"1\", \"Ann Lee\"], [\"2\", \"Bob, Jr.\"], [\"3\", \"\"], "
            "[\"4\", \"say \\\"hi\\\"\"], [\"5\", \"two\\r\\nlines\"]]\n");
}

// A column of every type with the pad-right setting on, with and without a
// header: only the text columns' values are padded, and so only their header
// names (a LONGTEXT, JSON or TEXT name stays as it is, not 4 GB of blanks);
// numbers of any magnitude keep their value.
TEST_F(TextExport, EveryColumnTypeWithAndWithoutHeader) {
  // The declared sizes matter: the widths of the padded columns below follow from them, so a
  // changed length or a longer ENUM or SET member changes the expected text.
  Exec(
      "CREATE TABLE every (t TINYINT, b TINYINT(1), bit1 BIT(1), bit12 BIT(12), s SMALLINT, i INT,"
      " ub BIGINT UNSIGNED, d DECIMAL(30,10), f FLOAT, g DOUBLE, day DATE, tm TIME, dt DATETIME,"
      " ts TIMESTAMP NULL, y YEAR, c CHAR(3), v VARCHAR(5), tx TEXT, lt LONGTEXT, js JSON, e ENUM('a','bc'),"
      " st SET('x','y'), bl BLOB, vb VARBINARY(4)) DEFAULT CHARSET=utf8mb4");
  // The first row goes to the limits: the DECIMAL uses all its 30 digits, more than a double can
  // hold, and 4095 fills the 12 bits of bit12. The second row has zeros and small numbers, and
  // NULL from day onwards.
  Exec(
      "INSERT INTO every VALUES (-128, 1, 1, 4095, -32768, 2147483647, 18446744073709551615,"
      " -99999999999999999999.9999999999, 1.17549e-38, -1e300, '2024-03-14', '12:34:56', '2024-03-14 01:02:03',"
      " '2001-02-03 04:05:06', 2155, 'ab', 'xyz', 'memo', 'long', '{\"a\": 1}', 'bc', 'x,y', 'blob', 'vb'),"
      " (127, 0, 0, 0, 0, 0, 0, 0.0000000001, 123456, 1e20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
      " NULL, NULL, NULL, NULL, NULL)");
  // Padded: CHAR, VARCHAR, TIME, DATETIME, TIMESTAMP, ENUM, SET and
  // VARBINARY, to their bytes of utf8mb4; a number keeps the blanks of its
  // own width (a NULL YEAR is a 0 of width 10).
  const auto pad = [](const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); };
  // Text widths are characters times the four bytes utf8mb4 may need: CHAR(3) gives 12, VARCHAR(5)
  // 20, the longest ENUM member "bc" 8 and the full SET "x,y" 12. VARBINARY(4) counts bytes and
  // stays 4. The pad helper needs a width no smaller than the text, since the subtraction is
  // unsigned.
  const std::string header = "t;b;bit1;bit12;s;i;ub;d;f;g;day;" + pad("tm", 10) + ";" + pad("dt", 19) + ";" +
                             pad("ts", 19) + ";y;" + pad("c", 12) + ";" + pad("v", 20) + ";tx;lt;js;" + pad("e", 8) +
                             ";" + pad("st", 12) + ";bl;" + pad("vb", 4) + "\r\n";
  // BIT(1) is written like TINYINT(1), BIT(12) as a number. The DOUBLE values are right-aligned to
  // 20 places: 14 blanks before "-1e300", 16 before "1e20". A NULL in a padded column is blanks of
  // the full width, in TEXT, LONGTEXT, JSON or BLOB nothing at all.
  const std::string rows =
      "-128;.T.;.T.;4095;-32768;2147483647;18446744073709551615;-99999999999999999999.9999999999;" +
      std::string(30, ' ') + "1.17549e-38;" + std::string(14, ' ') + "-1e300;03/14/24;" + pad("12:34:56", 10) +
      ";2024-03-14 01:02:03;2001-02-03 04:05:06;2155;" + pad("ab", 12) + ";" + pad("xyz", 20) +
      ";memo;long;{\"a\": 1};" + pad("bc", 8) + ";" + pad("x,y", 12) + ";blob;" + pad("vb", 4) + "\r\n" +
      "127;.F.;.F.;0;0;0;0;0.0000000001;123456;" + std::string(16, ' ') + "1e20;  /  /  ;" + pad("", 10) + ";" +
      pad("", 19) + ";" + pad("", 19) + ";" + std::string(9, ' ') + "0;" + pad("", 12) + ";" + pad("", 20) + ";;;;" +
      pad("", 8) + ";" + pad("", 12) + ";;" + pad("", 4) + "\r\n";
  // The rows are expected to be the same bytes either way; the header only goes in front of them.
  for (const bool withHeader : {true, false}) {
    SCOPED_TRACE(withHeader ? "with header" : "without header");
    // Sorting by t puts the row with -128 first, the order in which the expected rows are built.
    auto q = Query("SELECT * FROM every ORDER BY t");
    const std::string file = File("every.txt");
    auto exporter = NewTextExport(q, file);
    exporter->send("_lAddHeader", {Value(withHeader)});
    exporter->Start();
    EXPECT_EQ(ReadBytes(file), (withHeader ? header : "") + rows);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    q->End();
  }
}

}  // namespace
}  // namespace quellar::test
