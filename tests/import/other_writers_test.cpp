// Tables written by another program import with the values that program
// reads from them: GDAL's ogr2ogr writes a DBF from a CSV file, ogrinfo
// reads it back, and the imported rows hold the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/import/import_fixture.h"
#include "tests/support/run_command.h"

namespace quellar::test {
namespace {

class OtherWriters : public ImportFixture {};

TEST_F(OtherWriters, AGdalTableImportsWithTheValuesOgrinfoReads) {
  const std::string csv = (dir / "in.csv").string();
  table::test::WriteFile(csv,
                         "name,qty,amount,born\n"
                         "Ann,7,1234.5,1990-05-17\n"
                         "\"B, ob\",-3,-0.25,\n"
                         "Zo\xC3\xAB,0,0,2026-12-21\n");
  const std::string dbf = (dir / "gdal.dbf").string();
  ASSERT_EQ(
      RunCommand("ogr2ogr -f 'ESRI Shapefile' " + ShellQuote(dbf) + " " + ShellQuote(csv) + " -oo AUTODETECT_TYPE=YES")
          .exit_status,
      0);
  EXPECT_EQ(
      OgrFeatures(dbf),
      "OGRFeature(gdal):0\n  name (String) = Ann\n  qty (Integer) = 7\n  amount (Real) = 1234.500000000000000\n"
      "  born (Date) = 1990/05/17\n\n"
      "OGRFeature(gdal):1\n  name (String) = B, ob\n  qty (Integer) = -3\n  amount (Real) = -0.250000000000000\n"
      "  born (Date) = (null)\n\n"
      "OGRFeature(gdal):2\n  name (String) = Zo\xC3\xAB\n  qty (Integer) = 0\n  amount (Real) = 0.000000000000000\n"
      "  born (Date) = 2026/12/21\n\n");

  EXPECT_TRUE(ImportTable(*srv_, dbf).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(ColumnTypes("gdal"),
            (std::vector<std::string>{"name varchar(80)", "qty int(9)", "amount decimal(22,15)", "born date"}));
  EXPECT_EQ(FirstCells("SELECT CONCAT_WS('|', name, qty, amount, IFNULL(born, 'NULL')) FROM gdal ORDER BY qty"),
            (std::vector<std::string>{"B, ob|-3|-0.250000000000000|NULL", "Zo\xC3\xAB|0|0.000000000000000|2026-12-21",
                                      "Ann|7|1234.500000000000000|1990-05-17"}));
}

}  // namespace
}  // namespace quellar::test
