// A server object on the throwaway server in a database of the test case's
// own, a temporary directory for the exported files, and what the text
// export tests share: making an export, reading a file's bytes, and
// recording the callbacks' calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/export/export.h"
#include "quellar/query/query.h"
#include "tests/export/callback_calls.h"
#include "tests/query/query_fixture.h"
#include "tests/server/server_fixture.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// One call of a progress callback, as the text tests name it.
using Call = CallbackCall;

class TextExportFixture : public ServerFixture {
 protected:
  /// The table most cases export: two rows of an INT, a VARCHAR(5) and an INT(5).
  void MakePeople() {
    Exec("CREATE TABLE people (id INT, name VARCHAR(5), description INT(5))");
    Exec("INSERT INTO people VALUES (1, 'Ann', 10), (2, 'Bob', 20)");
  }

  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  /// A text export (type 1) of the query to the file.
  static std::shared_ptr<TQuellarExport> NewTextExport(const std::shared_ptr<TQuellarQry>& query,
                                                       const std::string& file, const Value& columns = {},
                                                       const Value& pictures = {}) {
    return query->Export(Value(1), Value(file), columns, pictures);
  }

  static ErrorRecord TextFileRecord(int code, const std::string& file, int osCode) {
    ErrorRecord rec;
    rec.subsystem = "TEXTFILE";
    rec.subCode = code;
    rec.fileName = file;
    rec.osCode = osCode;
    if (code == 1001) {
      rec.description = "Open error";
      rec.canRetry = true;
      rec.canDefault = true;
      rec.kind = ErrorKind::kOpen;
    } else {
      rec.description = "Write error";
    }
    return rec;
  }

  TempDir dir_;
};

}  // namespace quellar::test
