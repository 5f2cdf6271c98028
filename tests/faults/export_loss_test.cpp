// Each export of a query made as the connection is lost at every round trip
// of it: the target file, which holds an older export, is the whole new
// export, or the loss was reported and the file is as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "quellar/export/export.h"
#include "quellar/table/work_areas.h"
#include "tests/faults/loss_sweep.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return "no file";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ExportLoss : public LossSweep {
 protected:
  void SetUp() override {
    LossSweep::SetUp();
    Exec("CREATE TABLE c (id INT PRIMARY KEY, name VARCHAR(20), note TEXT)");
    Exec("INSERT INTO c SELECT seq, CONCAT('client ', seq), REPEAT('n', seq) FROM seq_1_to_40");
    errors_.clear();
  }

  TempDir dir_;
};

TEST_F(ExportLoss, EachExportIsWholeOrTheOldFileStays) {
  struct Case {
    const char* name;
    int type;
    const char* file;
  };
  const Case cases[] = {
      {"DBF", kExportDbf, "clients.dbf"},
      {"text", kExportText, "clients.txt"},
      {"workbook", kExportSpreadsheet, "clients.xlsx"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir_.path() / c.file;
    const std::string old = std::string("an older ") + c.name + " export\n";
    Sweep({.name = c.name,
           .reset = [&] { std::ofstream(file, std::ios::binary) << old; },
           .prepare = nullptr,
           .run =
               [&](const auto& srv) {
                 // As a program does: a query that failed is not exported.
                 auto q = srv->Query("SELECT id, name, note FROM c ORDER BY id");
                 if (q->FCount() == 0) return false;
                 q->Export(Value(c.type), Value(file.string()))->Start();
                 table::CloseAllTables();  // the DBF worker leaves its table open, as a program's end closes it
                 return q->LastRec() == 40;
               },
           // A workbook names the time it was made: its size stands for it.
           .state =
               [&] {
                 const std::string bytes = FileBytes(file);
                 if (c.type != kExportSpreadsheet || bytes == old) return bytes;
                 return "a workbook of " + std::to_string(bytes.size()) + " bytes";
               },
           .lossCode = 0});
  }
}

}  // namespace
}  // namespace quellar::test
