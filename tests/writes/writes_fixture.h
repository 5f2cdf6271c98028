// The server fixture of the row-write suites: the statements traced through
// bDebug and a second connection to read the rows back with, over a table of
// customers that each test starts from.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/schema_fixture.h"

namespace quellar::test {

class WritesFixture : public SchemaFixture {
 protected:
  void SetUp() override {
    SchemaFixture::SetUp();
    ASSERT_TRUE(inspector_->SelectDB(Value(Database())));
  }

  /// clientes: three rows, a column of each kind that the writes render.
  void MakeClientes() {
    ASSERT_TRUE(srv_->SqlQuery(
        "CREATE TABLE clientes (id int AUTO_INCREMENT PRIMARY KEY, name varchar(30), age int, born date, vip tinyint, "
        "notes text, hits int)"));
    ASSERT_TRUE(srv_->SqlQuery(
        "INSERT INTO clientes VALUES (1, 'Ann', 30, '1980-01-02', 1, 'a', 1), (2, 'Bob', 25, NULL, 0, 'b', 2), "
        "(3, 'Carl', 41, NULL, 0, NULL, 3)"));
    sent_.clear();
    errors_.clear();
  }

  /// Every row of clientes as "id|name|age|born|vip|notes|hits", NULL shown as "NULL".
  std::vector<std::string> Clientes() {
    return Column(
        "SELECT CONCAT_WS('|', id, IFNULL(name, 'NULL'), IFNULL(age, 'NULL'), IFNULL(born, 'NULL'), "
        "IFNULL(vip, 'NULL'), IFNULL(notes, 'NULL'), IFNULL(hits, 'NULL')) FROM clientes ORDER BY id");
  }
};

}  // namespace quellar::test
