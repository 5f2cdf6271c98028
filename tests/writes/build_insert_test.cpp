// The INSERT statement built without a connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/core/settings.h"
#include "quellar/server/build_insert.h"

namespace quellar::test {
namespace {

Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

TEST(BuildInsertTest, StatementOfEachCase) {
  struct Case {
    const char* what;
    // A noEscape written as {} is a default Value and has to escape just as Value(false) does;
    // only Value(true) lets the quote in O'Brien through.
    Value table, fields, values, noEscape;
    std::string statement;
  };
  // Spacing is part of the expectation: a blank after each opening parenthesis, none after a
  // comma. The table name " T " becomes t, but the field " Name " keeps its blanks, hence the two
  // before it. Blank text and an empty date give NULL, while a Value holding nothing gives ''.
  const Case cases[] = {
      {"the example",
       Value("Clientes"),
       List({"name", "age"}),
       List({"Ann", 30}),
       {},
       "INSERT INTO clientes ( name,age) VALUES ( 'Ann',30)"},
      {"a quote escaped",
       Value("t"),
       List({"name"}),
       List({"O'Brien"}),
       {},
       "INSERT INTO t ( name) VALUES ( 'O\\'Brien')"},
      {"no-escape flag false", Value("t"), List({"name"}), List({"O'Brien"}), Value(false),
       "INSERT INTO t ( name) VALUES ( 'O\\'Brien')"},
      {"no-escape flag", Value("t"), List({"name"}), List({"O'Brien\\n"}), Value(true),
       "INSERT INTO t ( name) VALUES ( 'O'Brien\\n')"},
      {"line end and backslash escaped",
       Value("t"),
       List({"a"}),
       List({"x\ny\\"}),
       {},
       "INSERT INTO t ( a) VALUES ( 'x\\ny\\\\')"},
      {"empty text, date, logicals, none",
       Value(" T "),
       List({"a", "b", "c", "d", "e"}),
       List({"  ", Value(Date::FromYmd(2010, 8, 1)), true, false, Value()}),
       {},
       "INSERT INTO t ( a,b,c,d,e) VALUES ( NULL,'2010-08-01',1,0,'')"},
      {"empty date and a number with decimals",
       Value("t"),
       List({"d", "n"}),
       List({Value(Date()), Value::Real(1.5, 2)}),
       {},
       "INSERT INTO t ( d,n) VALUES ( NULL,1.50)"},
      {"texts trimmed, field names unchanged",
       Value("t"),
       List({" Name "}),
       List({"  Ann  "}),
       {},
       "INSERT INTO t (  Name ) VALUES ( 'Ann')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BUILDINSERT(c.table, c.fields, c.values, c.noEscape), c.statement);
  }
}

TEST(BuildInsertTest, TableNameKeepsItsCaseWhenCaseSensitive) {
  // The setting outlives this test, so the value returned here is put back at the end; otherwise
  // later tests that expect lower-case table names would fail.
  const bool before = Q_SETCASESENSITIVE(Value(true));
  // Only the case is kept: the leading blank of the name is still trimmed. A non-fatal check, so
  // that a mismatch does not skip the line that restores the setting.
  EXPECT_EQ(BUILDINSERT(Value(" Clientes"), List({"id"}), List({1})), "INSERT INTO Clientes ( id) VALUES ( 1)");
  Q_SETCASESENSITIVE(Value(before));
}

}  // namespace
}  // namespace quellar::test
