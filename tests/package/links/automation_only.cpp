// Links quellar::automation alone: a workbook with one cell is saved, and
// the file is a zip container.
#include <cstdio>
#include <fstream>
#include <string>

#include "quellar/core/object.h"
#include "quellar/platform/automation/automation.h"

int main(int argc, char** argv) {
  using quellar::Send;
  using quellar::Value;
  if (argc != 2) return 2;
  const Value excel = quellar::platform::automation::CreateObject("Excel.Application");
  const Value book = Send(Send(excel, "Workbooks"), "Add");
  Send(Send(Send(excel, "ActiveSheet"), "Cells", {Value(1), Value(1)}), "_Value", {Value("linked")});
  Send(book, "SaveAs", {Value(argv[1])});
  Send(excel, "Quit");
  std::ifstream file(argv[1], std::ios::binary);
  std::string magic(2, '\0');
  file.read(magic.data(), 2);
  std::printf("automation: %s\n", magic == "PK" ? "workbook saved" : "no workbook");
  return magic == "PK" ? 0 : 1;
}
