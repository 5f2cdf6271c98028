// Editing, the row object and search reached by name only. This file is a
// program of its own and calls none of their C++ methods, so it fails when
// the linker leaves out the code that registers the names.
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

class ByNameTest : public TableFixture {};

Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

TEST_F(ByNameTest, EveryMethodAnswersItsName) {
  Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL)");
  Exec("INSERT INTO clientes VALUES (1, 'ann'), (2, 'bob'), (3, 'carl')");
  Value q(Query("SELECT * FROM clientes"));

  EXPECT_EQ(Send(q, "Seek", {Value("bob"), Value("name")}), Value(2));
  EXPECT_EQ(Send(q, "Locate", {List({Value("carl")}), List({Value("name")})}), Value(3));
  EXPECT_EQ(Send(q, "Find", {List({Value("ann")}), List({Value(2)})}), Value(1));
  EXPECT_EQ(Send(q, "FillArray").size(), 3u);

  Value row = Send(q, "GetRowObj", {Value(2)});
  Send(row, "_name", {Value("Bea")});
  EXPECT_EQ(Send(q, "Save"), Value(true));
  EXPECT_EQ(Send(q, "MakePrimaryKeyWhere"), Value("id = 2"));
  EXPECT_EQ(Send(q, "BuildDataWhere"),
            Value("id = 2 AND name = 'Bea' AND HEX(name) = HEX(CONCAT(LEFT(name, 0), 'Bea'))"));
  Send(q, "FieldPut", {Value("name"), Value("Bo")});
  EXPECT_EQ(Send(q, "IsEqual", {Value("name")}), Value(false));
  Send(q, "Undo");
  EXPECT_EQ(Send(q, "IsEqual", {Value("name")}), Value(true));
  EXPECT_EQ(Send(q, "Delete"), Value(true));
  EXPECT_TRUE(Send(Send(q, "GetBlankRow"), "nRecno").isNumber());
  EXPECT_EQ(Send(q, "Zap"), Value(true));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(Read("SELECT COUNT(*) FROM clientes"), (Rows{{"0"}}));
}

}  // namespace
}  // namespace quellar::test
