// Exported tables read by GDAL's ogrinfo and by dbview, and a table whose
// export a signal ended half way, which must hold the rows written so far
// under a header that counts exactly those.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "quellar/export/export.h"
#include "quellar/server/server.h"
#include "quellar/table/exit_path.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"
#include "tests/support/child_process.h"

namespace quellar::test {
namespace {

// ogrinfo and dbview read C lengths from one byte, so this table keeps its
// text columns below 256 bytes.
class DbfReaders : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Exec(
        "CREATE TABLE clientes (id INT, name VARCHAR(20), amount DECIMAL(10,2), born DATE, active TINYINT(1),"
        " ratio DOUBLE) DEFAULT CHARSET=utf8mb4");
    Exec(
        "INSERT INTO clientes VALUES (1, 'Ann', 1234.5, '1990-05-17', 1, 2.25),"
        " (2, 'Bob Smith', -5, NULL, 0, NULL), (3, NULL, NULL, '2026-12-21', NULL, -0.125)");
    errors_.clear();
  }

  std::string Export(const std::string& name) {
    auto exporter = Query("SELECT * FROM clientes ORDER BY id")->Export(Value(3), Value(File(name)));
    exporter->Start();
    table::CloseAllTables();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    return File(name);
  }
};

TEST_F(DbfReaders, OgrinfoReadsTheRecords) {
  const std::string file = Export("client.dbf");
  EXPECT_EQ(OgrFeatures(file),
            "OGRFeature(client):0\n"
            "  ID (Integer64) = 1\n"
            "  NAME (String) = Ann\n"
            "  AMOUNT (Real) = 1234.50\n"
            "  BORN (Date) = 1990/05/17\n"
            "  ACTIVE (String) = T\n"
            "  RATIO (Real) = 2.250000\n"
            "\n"
            "OGRFeature(client):1\n"
            "  ID (Integer64) = 2\n"
            "  NAME (String) = Bob Smith\n"
            "  AMOUNT (Real) = -5.00\n"
            "  ACTIVE (String) = F\n"
            "  RATIO (Real) = 0.000000\n"
            "\n"
            "OGRFeature(client):2\n"
            "  ID (Integer64) = 3\n"
            "  NAME (String) = (null)\n"
            "  AMOUNT (Real) = 0.00\n"
            "  BORN (Date) = 2026/12/21\n"
            "  ACTIVE (String) = F\n"
            "  RATIO (Real) = -0.125000\n"
            "\n");
}

TEST_F(DbfReaders, DbviewReadsTheRecords) {
  const std::string file = Export("client.dbf");
  const auto result = RunCommand("dbview -b -t -d '|' " + ShellQuote(file));
  ASSERT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output,
            "1|Ann|1234.50|19900517|T|2.250000|\n"
            "2|Bob Smith|-5.00||F|0.000000|\n"
            "3||0.00|20261221|F|-0.125000|\n");
}

TEST_F(DbfReaders, AnExportEndedByASignalKeepsTheRowsWrittenSoFar) {
  const std::string file = File("killed.dbf");
  const TestServer address = address_;
  const std::string database = Database();
  const ChildResult child = RunWithPipedOutput([&] {
    // As the exporter program does: the signal closes the tables.
    table::InstallExitPath();
    auto server = TQuellarSrv::New(Value(address.host), Value(address.user), Value(address.password),
                                   Value(address.port), Value(), Value(database));
    auto exporter = server->Query("SELECT * FROM clientes ORDER BY id")->Export(Value(3), Value(file));
    exporter->bOnRow = Value::NewCallback([](Args& args) {
      if (Arg(args, 1) == Value(2)) std::raise(SIGTERM);
      return Value();
    });
    exporter->Start();
    return 0;  // not reached: the signal ends the process
  });
  EXPECT_EQ(child.exit_status, 128 + SIGTERM) << child.piped;
  // Row 1 is on disk; row 2, still pending when the signal came, may be
  // kept or dropped by the table layer, but the header counts what is there.
  const DbfBytes dbf(file);
  ASSERT_GE(dbf.recordCount, 1u);
  ASSERT_LE(dbf.recordCount, 2u);
  EXPECT_EQ(dbf.bytes.size(), dbf.claimedSize());
  EXPECT_EQ(dbf.bytes.back(), '\x1a');
  const std::string names[] = {"Ann", "Bob Smith"};
  for (uint32_t record = 1; record <= dbf.recordCount; ++record) {
    const std::string& name = names[record - 1];
    EXPECT_EQ(dbf.field(record, "NAME"), name + std::string(80 - name.size(), ' '));
  }
}

}  // namespace
}  // namespace quellar::test
