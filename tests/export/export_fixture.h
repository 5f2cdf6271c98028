// A server object on the throwaway server in a database of this test
// process's own, a temporary directory for the files an export writes, the
// error records the export tests expect, and a plain reader of the bytes of
// a written table.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/export/export.h"
#include "quellar/query/query.h"
#include "quellar/table/work_areas.h"
#include "tests/server/server_fixture.h"
#include "tests/support/dbf_read.h"
#include "tests/support/run_command.h"
#include "tests/support/table_record.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline uint32_t Le16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + 1))) << 8;
}

inline uint32_t Le32(const std::string& bytes, size_t at) { return Le16(bytes, at) | Le16(bytes, at + 2) << 16; }

/// A table file taken apart by the layout of the dBase III header, without
/// the table layer's code: the header's numbers, each field's name, type,
/// length (C fields in two bytes) and offset, and each record's field bytes.
struct DbfBytes {
  struct Field {
    std::string name;
    char type = 0;
    uint32_t length = 0;
    uint32_t decimals = 0;
    uint32_t offset = 0;
  };
  std::string bytes;
  uint8_t version = 0;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  std::vector<Field> fields;

  explicit DbfBytes(const std::filesystem::path& path) : bytes(ReadFile(path)) {
    if (bytes.size() < 32) return;
    version = static_cast<uint8_t>(bytes[0]);
    recordCount = Le32(bytes, 4);
    headerLength = Le16(bytes, 8);
    recordLength = Le16(bytes, 10);
    uint32_t offset = 1;
    for (size_t at = 32; at + 32 <= headerLength && bytes[at] != 0x0D; at += 32) {
      Field f;
      f.name = bytes.substr(at, 11).c_str();
      f.type = bytes[at + 11];
      f.length = static_cast<uint8_t>(bytes[at + 16]);
      f.decimals = static_cast<uint8_t>(bytes[at + 17]);
      if (f.type == 'C') {
        f.length += f.decimals * 256;
        f.decimals = 0;
      }
      f.offset = offset;
      offset += f.length;
      fields.push_back(f);
    }
  }

  /// The bytes of a whole record, from 1.
  std::string record(uint32_t number) const {
    return bytes.substr(headerLength + (number - 1) * recordLength, recordLength);
  }
  /// The bytes of a field, by name, in a record from 1.
  std::string field(uint32_t number, const std::string& name) const {
    for (const Field& f : fields) {
      if (f.name == name) return record(number).substr(f.offset, f.length);
    }
    ADD_FAILURE() << "no field " << name;
    return "";
  }
  /// The size the header claims for the file: header, records and 0x1A.
  uint64_t claimedSize() const { return headerLength + uint64_t{recordCount} * recordLength + 1; }
};

inline std::string DbfRead(const std::filesystem::path& path) {
  const CommandResult result = RunCommand(std::string(kDbfRead) + " " + ShellQuote(path.string()));
  EXPECT_EQ(result.exit_status, 0) << path;
  return result.output;
}

class ExportFixture : public ServerFixture {
 protected:
  std::string Database() const override { return "quellar_export_" + std::to_string(getpid()); }

  void TearDown() override {
    table::CloseAllTables();
    table::Select(1);
    ServerFixture::TearDown();
  }

  /// A path in the test's directory.
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  static ErrorRecord Bound() {
    ErrorRecord rec;
    rec.subsystem = "BASE";
    rec.subCode = kBaseBound;
    rec.description = "Bound error";
    rec.operation = "array access";
    return rec;
  }

  /// A record of the table layer: `subject` is the file for file errors and
  /// the operation otherwise.
  static ErrorRecord TableRecord(const char* subsystem, int code, const char* description, bool namesFile,
                                 const std::string& subject, int osCode, bool canRetry, bool canDefault,
                                 ErrorKind kind = ErrorKind::kOther) {
    return test::TableRecord(subsystem, code, description, namesFile ? "" : subject, namesFile ? subject : "", osCode,
                             canRetry, canDefault, kind);
  }

  TempDir dir_;
};

}  // namespace quellar::test
