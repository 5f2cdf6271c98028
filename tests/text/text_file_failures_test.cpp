// A text export whose file cannot be opened or written: the failure goes
// through the error path naming the file, and the export's callbacks and
// its walk to the query's end go on as when the file is there.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/settings.h"
#include "export/export.h"
#include "tests/text/text_fixture.h"

namespace quellar::test {
namespace {

class TextFileFailures : public TextExportFixture {
 protected:
  /// Exports people to `file` with all callbacks recorded; returns the calls.
  std::vector<Call> ExportPeople(const std::string& file) {
    auto q = Query("SELECT id, name FROM people ORDER BY id");
    auto exporter = NewTextExport(q, file);
    std::vector<Call> calls;
    RecordCallbacks(*exporter, calls);
    exporter->Start();
    EXPECT_TRUE(q->Eof());
    worker_ = Value(exporter->oExport);
    return calls;
  }

  /// The calls of an export of people, file or no file.
  std::vector<Call> PeopleCalls() const {
    return {{"start", {worker_}},
            {"row", {worker_, Value(1), Value("1;Ann\r\n")}},
            {"row", {worker_, Value(2), Value("2;Bob\r\n")}},
            {"end", {worker_}}};
  }

  static size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  }

  Value worker_;
};

void ExpectCalls(const std::vector<Call>& calls, const std::vector<Call>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].callback, expected[i].callback);
    EXPECT_EQ(calls[i].args, expected[i].args);
  }
}

TEST_F(TextFileFailures, AFileThatCannotBeOpenedIsReportedAndTheExportGoesOn) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  std::filesystem::create_directory(dir_ / "a directory");
  struct Case {
    const char* name;
    std::string file;
    int osCode;
  };
  const Case cases[] = {
      {"a directory", File("a directory"), EISDIR},
      {"in a missing directory", File("missing/out.txt"), ENOENT},
      {"a name that is a file's directory", File("plain.txt/out.txt"), ENOTDIR},
  };
  WriteBytes(dir_ / "plain.txt", "plain\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Call> calls = ExportPeople(c.file);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{TextFileRecord(1001, c.file, c.osCode)});
    ExpectCalls(calls, PeopleCalls());
  }
  EXPECT_EQ(ReadBytes(dir_ / "plain.txt"), "plain\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(TextFileFailures, AnEmptyFileNameIsReportedByTheDriverAndAgainWhenOpened) {
  MakePeople();
  auto q = Query("SELECT id FROM people ORDER BY id");
  auto exporter = q->Export(Value(1), Value(""));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrExportFileName)});
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{TextFileRecord(1001, "", ENOENT)});
  EXPECT_TRUE(q->Eof());
}

TEST_F(TextFileFailures, AHandlerAnsweringRetryOpensAgain) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  const std::string file = File("later/out.txt");
  std::vector<ErrorRecord> seen;
  // Makes the directory once asked, and asks for a retry.
  const ErrorHandler previous = SetErrorHandler([&](const ErrorRecord& record) {
    seen.push_back(record);
    std::filesystem::create_directory(dir_ / "later");
    return ErrorAction::kRetry;
  });
  const std::vector<Call> calls = ExportPeople(file);
  SetErrorHandler(previous);
  EXPECT_EQ(seen, std::vector<ErrorRecord>{TextFileRecord(1001, file, ENOENT)});
  EXPECT_EQ(ReadBytes(file), "1;Ann\r\n2;Bob\r\n");
  ExpectCalls(calls, PeopleCalls());
}

TEST_F(TextFileFailures, AFullDiskIsReportedOnceNamingTheFile) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "the tests need the full-disk device /dev/full";
  // A small export fails when its lines are written at the close; a large
  // one at the write that fills the buffer, and no more after that.
  struct Case {
    const char* name;
    int rows;
  };
  const Case cases[] = {{"a few lines", 3}, {"more lines than one buffer holds", 20000}};
  Exec("CREATE TABLE many (id INT, note VARCHAR(20))");
  Exec("INSERT INTO many SELECT seq, CONCAT('note of row ', seq) FROM seq_1_to_20000");
  ScopedSetting padding(Q_SETPADRIGHT, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Query("SELECT id, note FROM many WHERE id <= " + std::to_string(c.rows) + " ORDER BY id");
    auto exporter = NewTextExport(q, "/dev/full");
    int rows = 0;
    bool ended = false;
    exporter->bOnRow = Value::NewCallback([&rows](Args&) {
      ++rows;
      return Value();
    });
    exporter->bOnEnd = Value::NewCallback([&ended](Args&) {
      ended = true;
      return Value();
    });
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{TextFileRecord(1011, "/dev/full", ENOSPC)});
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(q->Eof());
    q->End();
  }
}

TEST_F(TextFileFailures, AnExportLeftByAnErrorExceptionClosesItsFile) {
  MakePeople();
  ScopedSetting padding(Q_SETPADRIGHT, false);
  auto q = Query("SELECT id, name FROM people ORDER BY id");
  const size_t before = OpenDescriptors();
  struct Case {
    const char* name;
    std::string file;
    int code;
    int osCode;
  };
  const Case cases[] = {{"a full disk", "/dev/full", 1011, ENOSPC},
                        {"an error raised by a callback", File("kept.txt"), 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    q->GoTop();
    auto exporter = NewTextExport(q, c.file);
    // The row callback of the second case raises a record of its own after
    // the first line.
    ErrorRecord own;
    own.subsystem = "TEST";
    own.description = "raised by the row callback";
    if (c.code == 0) {
      exporter->bOnRow = Value::NewCallback([&own](Args& args) {
        if (args[1] == Value(2)) RaiseError(own);
        return Value();
      });
    }
    const std::optional<ErrorRecord> left = RunGuarded([&] { exporter->Start(); });
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, c.code == 0 ? own : TextFileRecord(c.code, c.file, c.osCode));
    EXPECT_EQ(OpenDescriptors(), before);
  }
  // The line built before the exception was kept.
  EXPECT_EQ(ReadBytes(File("kept.txt")), "1;Ann\r\n");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test
