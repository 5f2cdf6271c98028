// Shared by the table tests: structures written as lists, whole
// files read back, numbers read out of headers, and error records printed
// field by field when a comparison fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#include "quellar/core/error.h"
#include "quellar/core/value.h"
#include "quellar/table/dbf_writer.h"
#include "tests/support/dbf_read.h"
#include "tests/support/table_record.h"

namespace quellar::table {

inline void PrintTo(const DbfWriter::Refusal& refusal, std::ostream* out) {
  *out << (refusal.inMemo ? "memo file" : "table file") << ", code " << refusal.osCode;
}

}  // namespace quellar::table

namespace quellar::table::test {

using Entry = std::tuple<const char*, const char*, long long, long long>;

/// A structure as the export passes it: {name, type letter, length, decimals} per field.
inline Value Structure(std::initializer_list<Entry> entries) {
  Value structure = Value::NewArray();
  for (const auto& [name, type, length, decimals] : entries) {
    structure.push(Value::NewArray({Value(name), Value(type), Value(length), Value(decimals)}));
  }
  return structure;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t Le16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + 1))) << 8;
}

inline uint32_t Le32(const std::string& bytes, size_t at) { return Le16(bytes, at) | Le16(bytes, at + 2) << 16; }

using ::quellar::test::kDbfRead;

using ::quellar::test::TableRecord;

}  // namespace quellar::table::test
