// A text export whose file cannot be opened or written: the failure goes
// through the error path naming the file, the file ends after the last line
// it holds whole, and the export's callbacks and its walk to the query's end
// go on as when the file is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/core/settings.h"
#include "quellar/export/export.h"
#include "quellar/table/exit_path.h"
#include "tests/support/child_process.h"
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

// What an export of the rows of `statement` that a write cuts short must
// leave: the bytes before the export and the longest run of its lines from
// the first that fits in `room` bytes, each line whole.
std::string WholeLinesWithin(std::string start, const std::vector<std::string>& lines, size_t room) {
  for (const std::string& line : lines) {
    if (start.size() + line.size() > room) break;
    start += line;
  }
  return start;
}

class TextFileLimits : public TextFileFailures {
 protected:
  /// A table of many short rows and one longer than the file's buffer, and
  /// the lines of its export.
  std::vector<std::string> MakeLines() {
    Exec("CREATE TABLE notes (id INT PRIMARY KEY, note LONGTEXT)");
    Exec("INSERT INTO notes SELECT seq, CONCAT('note of row ', seq) FROM seq_1_to_20000");
    Exec("UPDATE notes SET note = REPEAT('long', 25000) WHERE id = 3000");
    std::vector<std::string> lines;
    for (int id = 1; id <= 20000; ++id) {
      const std::string note = id == 3000 ? std::string() : "note of row " + std::to_string(id);
      std::string line = std::to_string(id) + ";" + note;
      if (id == 3000) {
        for (int i = 0; i < 25000; ++i) line += "long";
      }
      lines.push_back(line + "\r\n");
    }
    return lines;
  }

  /// Exports the table to `file` in a child whose writes may not pass
  /// `limit` bytes; its exit status is 0 when the export walked every row
  /// and raised one write error, `osCode`, naming the file.
  int ExportInChild(const std::string& file, rlim_t limit, bool append, int osCode) {
    const ChildResult child = RunWithPipedOutput([&] {
      // The limit's signal as a shell's ulimit leaves it: ending the process,
      // unless the program has handed its exits to the table layer.
      signal(SIGXFSZ, SIG_DFL);
      table::InstallExitPath();
      rlimit size{};
      getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = limit;
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 10;
      const auto server = Connect();
      if (server->lError || !server->SelectDB(Value(Database()))) return 11;
      auto q = server->Query("SELECT id, note FROM notes ORDER BY id");
      auto exporter = NewTextExport(q, file);
      exporter->send("_lAppend", {Value(append)});
      int rows = 0;
      exporter->bOnRow = Value::NewCallback([&rows](Args&) {
        ++rows;
        return Value();
      });
      errors_.clear();
      exporter->Start();
      if (rows != 20000 || !q->Eof()) return 12;
      return TakeErrors() == std::vector<ErrorRecord>{TextFileRecord(1011, file, osCode)} ? 0 : 13;
    });
    EXPECT_EQ(child.piped, "");
    return child.exit_status;
  }
};

TEST_F(TextFileLimits, AFileSizeLimitIsAWriteErrorAndTheFileEndsAfterItsLastWholeLine) {
  ScopedSetting padding(Q_SETPADRIGHT, false);
  const std::vector<std::string> lines = MakeLines();
  size_t atLineEnd = 0;
  for (size_t i = 0; i < 2500; ++i) atLineEnd += lines[i].size();
  struct Case {
    const char* what;
    rlim_t limit;
    std::string before;  // the file's bytes before an export that appends; none: it rewrites
  };
  const Case cases[] = {
      {"inside the first buffer, written at the close", 1000, ""},
      {"inside a later buffer", 200000, ""},
      {"at the end of a line", atLineEnd, ""},
      {"inside the line longer than the buffer", atLineEnd + 60000, ""},
      {"after that line", atLineEnd + 200000, ""},
      {"appended to a file", 150000, "kept\r\n"},
      {"no room beyond the file appended to", 6, "kept\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = File("limited.txt");
    std::filesystem::remove(file);
    if (!c.before.empty()) WriteBytes(file, c.before);
    ASSERT_EQ(ExportInChild(file, c.limit, !c.before.empty(), EFBIG), 0)
        << "the child was ended by the limit's signal, or did not report EFBIG once";
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes, WholeLinesWithin(c.before, lines, c.limit)) << bytes.size() << " bytes";
  }
}

// A file system too small for the file: mounted where the test may mount (it
// runs as root), skipped elsewhere.
TEST_F(TextFileLimits, AFullFileSystemLeavesTheLinesItHoldsWhole) {
  ScopedSetting padding(Q_SETPADRIGHT, false);
  const std::vector<std::string> lines = MakeLines();
  const std::filesystem::path mountPoint = dir_ / "small";
  std::filesystem::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "no small file system: mount gives " << std::strerror(errno);
  }
  struct Unmount {
    const std::filesystem::path& at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{mountPoint};
  const std::string file = (mountPoint / "full.txt").string();
  ASSERT_EQ(ExportInChild(file, RLIM_INFINITY, false, ENOSPC), 0);
  const std::string bytes = ReadBytes(file);
  EXPECT_GT(bytes.size(), 0u);
  EXPECT_EQ(bytes, WholeLinesWithin("", lines, bytes.size()));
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
