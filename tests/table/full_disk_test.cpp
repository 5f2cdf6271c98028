// A write that fails for want of room (a full disk, a file size limit) is
// reported, and the files are made to agree with what they hold, needing no
// new space: the header counts the complete records, 0x1A follows the last
// of them, the file ends there, and the memo header's next free block follows
// the texts stored. A file size limit is a write error like any other.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/table/exit_path.h"
#include "quellar/table/file_names.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/work_areas.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/table/child_process.h"
#include "tests/table/memory_table.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

using quellar::test::PythonOutput;

Value TwoFields() { return Structure({{"code", "C", 3, 0}, {"qty", "N", 4, 1}}); }
Value WithMemo() { return Structure({{"code", "C", 6, 0}, {"note", "M", 10, 0}}); }

// Appends record `number` of the run every test writes: code "r" and the
// number, qty the number (and a note when the table has one).
bool AppendRecord(DbfWriter& writer, int number, const std::string& note = {}) {
  if (!writer.append()) return false;
  if (writer.store(1, Value("r" + std::to_string(number))) != StoreStatus::kStored) return false;
  const Value second = note.empty() ? Value(Number::Real(number, 1)) : Value(note);
  return writer.store(2, second) == StoreStatus::kStored;
}

// The bytes of a table holding the first `records` records of the run,
// closed today: what a failed write must leave.
struct Expected {
  std::string table;
  std::string memo;
};

Expected TableOf(const Value& structure, int records, const std::vector<std::string>& notes = {}) {
  MemoryTable t(structure);
  for (int i = 1; i <= records; ++i) EXPECT_TRUE(AppendRecord(*t.writer, i, notes.empty() ? "" : notes[i - 1]));
  EXPECT_TRUE(t.writer->close(Date::Today()));
  return {*t.table, *t.memo};
}

// The header is 98 bytes, a record 8; the new table holds 99 (its 0x1A).
TEST(FullDisk, TheHeaderCountsTheCompleteRecordsAndTheEndByteFollowsThem) {
  struct Case {
    const char* what;
    uint64_t room;  // the bytes the disk lets the table file have
    int kept;
  };
  const Case cases[] = {
      {"a partial third record", 98 + 2 * 8 + 3, 2},
      {"one byte of the third record", 98 + 2 * 8 + 1, 2},
      {"room ending with the second record: it gives up its place", 98 + 2 * 8, 1},
      {"room for seven bytes of the first record", 98 + 7, 0},
      {"no room beyond the new table", 99, 0},
      {"a partial tenth record", 98 + 9 * 8 + 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryTable t(TwoFields());
    t.tableSink().limitSize(c.room);
    int appended = 0;
    while (appended < 20 && AppendRecord(*t.writer, appended + 1)) ++appended;
    EXPECT_TRUE(t.writer->failed());
    EXPECT_EQ(t.writer->refusal(), (DbfWriter::Refusal{false, ENOSPC}));
    EXPECT_EQ(t.writer->recordCount(), static_cast<uint32_t>(c.kept));
    const std::string atFailure = *t.table;
    EXPECT_EQ(atFailure, TableOf(TwoFields(), c.kept).table);
    EXPECT_LE(atFailure.size(), c.room) << "no new space";
    // Nothing more is written, and close reports the failure again.
    EXPECT_FALSE(t.writer->append());
    EXPECT_EQ(t.writer->store(1, Value("x")), StoreStatus::kNoField);
    EXPECT_FALSE(t.writer->close(Date::Today()));
    EXPECT_EQ(*t.table, atFailure);
  }
}

TEST(FullDisk, AWriteThatFailsWhollyLeavesTheTableAsCreated) {
  MemoryTable t(TwoFields());
  const std::string created = *t.table;
  ASSERT_TRUE(AppendRecord(*t.writer, 1));
  t.tableSink().failFromWrite(1);
  EXPECT_FALSE(t.writer->append());
  EXPECT_TRUE(t.writer->failed());
  EXPECT_EQ(*t.table, created);
}

// The memo file holds the header and the first text whole, then runs out of
// room inside the second: that record is dropped, the part of its text cut
// off, and the next free block follows the first text.
TEST(FullDisk, AMemoTextWithoutRoomDropsItsRecordAndItsPart) {
  const std::vector<std::string> notes = {"first", std::string(600, 'm')};
  MemoryTable t(WithMemo());
  t.memoSink().limitSize(1200);
  ASSERT_TRUE(AppendRecord(*t.writer, 1, notes[0]));
  ASSERT_TRUE(t.writer->append());
  ASSERT_EQ(t.writer->store(1, Value("r2")), StoreStatus::kStored);
  EXPECT_EQ(t.writer->store(2, Value(notes[1])), StoreStatus::kMemoWriteFailed);
  EXPECT_TRUE(t.writer->failed());
  EXPECT_EQ(t.writer->refusal(), (DbfWriter::Refusal{true, ENOSPC}));
  const Expected expected = TableOf(WithMemo(), 1, notes);
  EXPECT_EQ(*t.table, expected.table);
  EXPECT_EQ(*t.memo, expected.memo);
  EXPECT_EQ(Le32(*t.memo, 0), 2u);
  EXPECT_EQ(t.memo->size(), 512u + 5 + 2);
}

// Tables written under a file size limit in a child, which the limit's
// signal must not end: each write beyond it fails with EFBIG, is reported,
// and the table left is whole. Below a megabyte the writer's own hand-over
// meets the limit; above, a write of the thread that takes the later ones.
struct Limit {
  rlim_t bytes;
  int rows;  // enough to pass it
};
constexpr Limit kLimits[] = {{400 * 1024, 20000}, {3 * 1024 * 1024, 70000}};

int WriteUnderLimit(const std::string& path, const Value& structure, rlim_t bytes, int rows, const std::string& note) {
  RecordingErrorHandler errors;
  InstallExitPath();  // the limit's signal ignored while the table is written
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  if (!CreateTable(path, structure) || !Open(path)) return 11;
  for (int i = 1; i <= rows; ++i) {
    Append();
    Store(1, Value("r" + std::to_string(i)));
    Store(2, note.empty() ? Value(Number::Real(i, 1)) : Value(note));
  }
  Close();
  if (errors.records().empty()) return 12;
  const std::string failed = note.empty() ? path : MemoFileName(path);
  for (const ErrorRecord& r : errors.records()) {
    if (r.subCode != 1011 || r.fileName != failed || r.osCode != EFBIG) return 13;
  }
  return 0;
}

// Reads the table with python3-dbfread: the number of records, and whether
// each holds its run's code (and note).
std::string ReadBack(const std::string& path, const std::string& note) {
  return PythonOutput(
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], load=True)\n"
      "n = sys.argv[2]\n"
      "bad = [i for i, r in enumerate(t.records, 1) if r['CODE'] != 'r%d' % i or (n and r['NOTE'] != n)]\n"
      "print(len(t.records), bad)\n",
      {path, note});
}

// The table file's own account of itself: its header's count, and whether
// its size and last byte agree with it.
uint32_t CheckTableFile(const std::string& path) {
  const std::string bytes = ReadFile(path);
  const uint32_t count = Le32(bytes, 4);
  EXPECT_EQ(bytes.size(), Le16(bytes, 8) + uint64_t{count} * Le16(bytes, 10) + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  return count;
}

TEST(FullDisk, AFileSizeLimitIsAWriteErrorAndLeavesAWholeTable) {
  for (const Limit& limit : kLimits) {
    SCOPED_TRACE(limit.bytes);
    quellar::test::TempDir dir;
    const std::string path = (dir / "limited.dbf").string();
    const Value structure = Structure({{"code", "C", 40, 0}, {"qty", "N", 10, 1}});
    const pid_t child = StartChild([&] { return WriteUnderLimit(path, structure, limit.bytes, limit.rows, ""); });
    ASSERT_EQ(WaitChild(child), 0) << "the child was not ended by the limit's signal and reported EFBIG";
    const uint32_t count = CheckTableFile(path);
    EXPECT_GT(count, 0u);
    EXPECT_LE(std::filesystem::file_size(path), limit.bytes);
    EXPECT_EQ(ReadBack(path, ""), std::to_string(count) + " []\n");
  }
}

TEST(FullDisk, AMemoFileAtItsLimitKeepsTheRecordsWhoseTextsItHolds) {
  for (const Limit& limit : kLimits) {
    SCOPED_TRACE(limit.bytes);
    quellar::test::TempDir dir;
    const std::string path = (dir / "notes.dbf").string();
    const std::string note(100, 'n');
    // A block a text: a tenth of the rows passes the limit.
    const int rows = limit.rows / 10;
    const pid_t child = StartChild([&] { return WriteUnderLimit(path, WithMemo(), limit.bytes, rows, note); });
    ASSERT_EQ(WaitChild(child), 0) << "the child was not ended by the limit's signal and reported EFBIG";
    const uint32_t count = CheckTableFile(path);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, static_cast<uint32_t>(rows));
    EXPECT_EQ(ReadBack(path, note), std::to_string(count) + " []\n");
    // The next free block lies behind every byte of the memo file.
    const std::string memo = ReadFile(MemoFileName(path));
    const uint64_t nextFree = Le32(memo, 0);
    EXPECT_LE(memo.size(), nextFree * MemoFile::kBlockSize);
    EXPECT_GT(memo.size(), (nextFree - 1) * MemoFile::kBlockSize);
    EXPECT_GE(nextFree, count + 1);
  }
}

// The thread's write of the record that passes the limit fails while only
// memo texts follow it, so that the memo file is the first to learn of the
// failure: the report names the table and its code, as when the table
// learns of it at its own next write.
TEST(FullDisk, ARecordLostInTheThreadIsReportedForTheTableWhenAMemoTextFindsIt) {
  quellar::test::TempDir dir;
  const std::string path = (dir / "wide.dbf").string();
  const std::string note(100, 'n');
  constexpr rlim_t kLimit = 2 * 1024 * 1024;
  // Records of 1010 bytes behind a header of 98, two megabytes of them, so
  // the thread writes the later ones; the record written at the last
  // append is the first to pass the limit. The memo file stays below it.
  constexpr uint32_t kHeader = 98, kRecord = 1010;
  constexpr int kCrossing = static_cast<int>((kLimit - kHeader) / kRecord) + 1;
  const pid_t child = StartChild([&] {
    RecordingErrorHandler errors;
    const rlimit limit{kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    if (!CreateTable(path, Structure({{"code", "C", 999, 0}, {"note", "M", 10, 0}})) || !Open(path)) return 11;
    for (int i = 1; i <= kCrossing; ++i) {
      if (!Append() || !Store(1, Value("r" + std::to_string(i))) || !Store(2, Value(note))) return 12;
    }
    if (!Append() || !errors.records().empty()) return 13;
    // Texts into the last record until one finds the failure: the thread
    // may take its time to meet it, but the writes handed over after it are
    // not done, and a full ring of them makes the caller wait for the
    // thread, so a few runs of texts later a text finds it.
    for (int i = 0; i < 20000 && Store(2, Value(note)); ++i) {
    }
    if (errors.records().size() != 1) return 14;
    const ErrorRecord& r = errors.records().front();
    return r.subCode == 1011 && r.fileName == path && r.osCode == EFBIG ? 0 : 15;
  });
  ASSERT_EQ(WaitChild(child), 0);
  const uint32_t count = CheckTableFile(path);
  EXPECT_LT(count, static_cast<uint32_t>(kCrossing));
  EXPECT_EQ(ReadBack(path, note), std::to_string(count) + " []\n");
}

// A file system too small for the table: mounted where the test may mount
// (it runs as root), skipped elsewhere.
TEST(FullDisk, AFullFileSystemLeavesAWholeTable) {
  quellar::test::TempDir dir;
  const std::filesystem::path mountPoint = dir / "small";
  std::filesystem::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no small file system: mount gives " << std::strerror(errno);
  }
  struct Unmount {
    const std::filesystem::path& at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{mountPoint};
  const std::string path = (mountPoint / "full.dbf").string();
  const std::string note(100, 'n');
  {
    RecordingErrorHandler errors;
    ASSERT_TRUE(CreateTable(path, WithMemo()));
    ASSERT_TRUE(Open(path, "FULL"));
    for (int i = 1; i <= 5000; ++i) {
      Append();
      Store(1, Value("r" + std::to_string(i)));
      Store(2, Value(note));
    }
    Close();
    ASSERT_FALSE(errors.records().empty());
    EXPECT_EQ(errors.records().front().osCode, ENOSPC);
  }
  const uint32_t count = CheckTableFile(path);
  EXPECT_GT(count, 0u);
  EXPECT_EQ(ReadBack(path, note), std::to_string(count) + " []\n");
}

}  // namespace
}  // namespace quellar::table::test
