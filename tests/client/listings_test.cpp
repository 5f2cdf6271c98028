// Listings of databases and tables, with and without patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Listings = ClientTest;

// The first cell of every row of a result.
std::vector<std::string> FirstColumn(const Value& res) {
  std::vector<std::string> cells;
  // A fetch past the last row gives a row of nil cells, so the loop ends at the first cell that is
  // no text. An SQL NULL reads as an empty text and would not end it.
  for (Value row = MYSQLFETCHROW(res); row.at(1).isText(); row = MYSQLFETCHROW(res)) cells.push_back(row.at(1).text());
  return cells;
}

TEST_F(Listings, Databases) {
  const std::string prefix = database() + "_l";
  // Created out of alphabetical order, so that a listing in creation order would differ from the
  // server's sorted one.
  const std::vector<std::string> created = {prefix + "e", prefix + "b", prefix + "d", prefix + "a", prefix + "c"};
  for (const std::string& db : created) ASSERT_TRUE(Exec("CREATE DATABASE " + db));

  const Value listed = MYSQLLISTDBS(h_, Value(prefix + "%"));
  // In the order the server sends them, as it answers the same question.
  const Value shown = Store("SHOW DATABASES LIKE '" + prefix + "%'");
  EXPECT_EQ(Texts(listed), FirstColumn(shown));
  EXPECT_EQ(listed.size(), 5u);

  EXPECT_EQ(MYSQLLISTDBS(h_, Value(prefix + "x%")).size(), 0u);
  const Value all = MYSQLLISTDBS(h_);
  std::vector<std::string> mine;
  // Without a pattern the server's other databases are listed too, so only names with this test's
  // prefix are compared; they must keep the same relative order.
  for (const std::string& name : Texts(all)) {
    if (name.starts_with(prefix)) mine.push_back(name);
  }
  EXPECT_EQ(mine, Texts(listed));
  for (const std::string& db : created) EXPECT_TRUE(Exec("DROP DATABASE " + db));
}

TEST_F(Listings, Tables) {
  EXPECT_EQ(MYSQLLISTTBLS(h_).size(), 0u) << "a new database has no tables";
  for (const char* table : {"orders", "clients", "order_lines"}) {
    ASSERT_TRUE(Exec(std::string("CREATE TABLE ") + table + " (id INT)"));
  }
  const Value all = MYSQLLISTTBLS(h_);
  const Value shown = Store("SHOW TABLES");
  EXPECT_EQ(Texts(all), FirstColumn(shown));
  EXPECT_EQ(all.size(), 3u);
  // The pattern leaves out clients, and the underscore sorts before the s of orders.
  EXPECT_EQ(Texts(MYSQLLISTTBLS(h_, Value("order%"))), (std::vector<std::string>{"order_lines", "orders"}));
  EXPECT_EQ(MYSQLLISTTBLS(h_, Value("x%")).size(), 0u);
}

}  // namespace
}  // namespace quellar::test
