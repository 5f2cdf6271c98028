// Links quellar::table alone: a table of one text field is created under the
// name given, and its file holds the header and the field's descriptor.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/table/dbf_create.h"

int main(int argc, char** argv) {
  using quellar::Value;
  if (argc != 2) return 2;
  const std::string file = argv[1];
  const Value field = Value::NewArray(std::vector<Value>{Value("NAME"), Value("C"), Value(10), Value(0)});
  if (!quellar::table::CreateTable(file, Value::NewArray(std::vector<Value>{field}))) return 1;
  // 32 bytes of header, 32 of the one descriptor, 0x0D, 0x00 and 0x1A.
  const auto size = std::filesystem::file_size(file);
  std::printf("table: %ju bytes\n", static_cast<std::uintmax_t>(size));
  return size == 32 + 32 + 3 ? 0 : 1;
}
