// A table exported by this library and imported again gives back the
// server's rows, compared by HEX of the text of every cell, for the values
// the table file holds without loss (texts without trailing blanks, numbers,
// dates and NULL dates, logicals, memo texts and NULL memos), in latin1 and
// utf8mb4 connections and by both ways of sending rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/export/export.h"
#include "quellar/table/work_areas.h"
#include "tests/import/import_fixture.h"

namespace quellar::test {
namespace {

struct RoundTrip {
  const char* charset;
  bool localInfile;
};

class ImportRoundTrip : public ImportFixture, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ImportRoundTrip, GivesBackTheServersRows) {
  ASSERT_TRUE(srv_->SqlQuery(std::string("SET NAMES ") + GetParam().charset));
  Exec(std::string("CREATE TABLE rows_out (id INT NOT NULL, name VARCHAR(20) NOT NULL, big BIGINT NOT NULL, "
                   "amount DECIMAL(12,2) NOT NULL, tiny TINYINT NOT NULL, born DATE NULL, ok TINYINT(1) NOT NULL, "
                   "note TEXT NULL) DEFAULT CHARSET=") +
       GetParam().charset);
  Exec(
      "INSERT INTO rows_out VALUES "
      "(1, 'Ann', 9223372036854775807, 1234567890.12, -128, '1990-05-17', 1, 'first\\r\\nnote \\t\\\\ ''q'''),"
      "(2, ' M\xC3\xBCller', -9223372036854775807, -0.5, 127, NULL, 0, NULL),"
      "(3, '', 0, 0, 0, '0001-01-01', 1, REPEAT('m\\n', 700)),"
      "(4, 'tab\\tin', 42, 9999999999.99, 1, '9999-12-31', 0, 'SELECT 1; -- \\0 end')");
  auto query = Query("SELECT * FROM rows_out ORDER BY id");
  const std::string file = (dir / "rows_out.dbf").string();
  EXPECT_TRUE(query->Export(Value(kExportDbf), Value(file))->Start().isNil());
  query->End();
  table::CloseAllTables();
  ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});

  ImportOptions options;
  options.table = "rows_back";
  options.localInfile = GetParam().localInfile;
  EXPECT_TRUE(ImportTable(*srv_, file, options).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  const std::vector<std::string> rows = HexRows("rows_out");
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(HexRows("rows_back"), rows);
}

INSTANTIATE_TEST_SUITE_P(Connections, ImportRoundTrip,
                         ::testing::Values(RoundTrip{"utf8mb4", true}, RoundTrip{"utf8mb4", false},
                                           RoundTrip{"latin1", true}, RoundTrip{"latin1", false}),
                         [](const auto& info) {
                           return std::string(info.param.charset) +
                                  (info.param.localInfile ? "LocalInfile" : "Inserts");
                         });

}  // namespace
}  // namespace quellar::test
