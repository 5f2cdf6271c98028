// Which statements only read, and may therefore be sent again after a
// lost connection was reopened, in both readings of a backslash.
#include "quellar/query/detail/read_statement.h"

#include <gtest/gtest.h>

#include <string>

namespace quellar::test {
namespace {

TEST(ReadStatement, OnlyStatementsThatCannotChangeDataAreReads) {
  struct Case {
    std::string statement;
    bool read;
  };
  const Case cases[] = {
      {"SELECT * FROM t", true},
      {"select id from t where name = 'INTO'", true},
      {"  /* lead */ (SELECT 1) UNION (SELECT 2)", true},
      {"WITH c AS (SELECT 1 AS x) SELECT x FROM c", true},
      {"SHOW TABLES", true},
      {"desc t", true},
      {"DESCRIBE t", true},
      {"VALUES (1), (2)", true},
      {"TABLE t", true},
      {"SELECT `into`, \"next\" FROM t", true},
      {"SELECT 1;", true},
      {"SELECT 1; -- done", true},
      {"SELECT id FROM t FOR UPDATE", true},
      {"", false},
      {"   ", false},
      {"INSERT INTO t VALUES (1)", false},
      {"UPDATE t SET a = 1", false},
      {"DELETE FROM t RETURNING id", false},
      {"REPLACE INTO t VALUES (1)", false},
      {"CALL p()", false},
      {"EXPLAIN ANALYZE DELETE FROM t", false},
      {"SELECT id INTO @v FROM t", false},
      {"SELECT * FROM t INTO OUTFILE '/x'", false},
      {"SELECT NEXTVAL(s)", false},
      {"SELECT NEXT VALUE FOR s", false},
      {"SELECT SETVAL(s, 10)", false},
      {"SELECT 1; DELETE FROM t", false},
      {"SELECT 1 /*!50000 ; DELETE FROM t */", false},
      {"/*M!100000 DELETE FROM t */ SELECT 1", false},
      {"SELECT 'unclosed", false},
      {"SELECT (1", false},
      {"(DELETE FROM t)", false},
  };
  for (const Case& c : cases) {
    for (const bool backslashEscapes : {true, false}) {
      SCOPED_TRACE(c.statement + (backslashEscapes ? "" : " (no backslash escapes)"));
      EXPECT_EQ(query::detail::IsReadStatement(c.statement, backslashEscapes), c.read);
    }
  }
}

TEST(ReadStatement, AQuoteIsReadAsTheSqlModeReadsIt) {
  // With backslash escapes \' stays in the text, which the next quote ends,
  // and INTO is a word of the statement; without them the backslash ends
  // the first text and INTO lies inside the second.
  const std::string statement = "SELECT 'a\\', ' INTO @v FROM t', 'b'";
  EXPECT_FALSE(query::detail::IsReadStatement(statement, true));
  EXPECT_TRUE(query::detail::IsReadStatement(statement, false));
}

}  // namespace
}  // namespace quellar::test
