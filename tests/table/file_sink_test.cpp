// The file sink gathers writes and hands them to the system in large pieces:
// whatever the order and overlap of the writes, the file ends up with the
// bytes a sink that writes at once leaves (the memory sink, here), reads see
// the latest bytes, and a failed hand-over fails every later write.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/table/file_names.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/work_areas.h"
#include "tests/support/temp_dir.h"
#include "tests/table/child_process.h"
#include "tests/table/memory_sink.h"
#include "tests/table/memory_table.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

struct Step {
  enum Kind { kWrite, kTruncate, kRead, kSize } kind;
  uint64_t offset;    // where to write or read; the size for kTruncate
  std::string bytes;  // what to write; for kRead, as many bytes as to read
};

Step Write(uint64_t offset, std::string bytes) { return {Step::kWrite, offset, std::move(bytes)}; }
Step Truncate(uint64_t size) { return {Step::kTruncate, size, {}}; }
Step Read(uint64_t offset, size_t count) { return {Step::kRead, offset, std::string(count, '\0')}; }
Step Size() { return {Step::kSize, 0, {}}; }

// Distinct bytes for the n-th piece, so that a piece written to the wrong
// place shows.
std::string Piece(size_t n, size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + (n * 7 + i) % 26);
  return bytes;
}

// Records one after another behind a header, as an export appends them, the
// closing 0x1A, the cut and the header again.
std::vector<Step> Records(size_t count, size_t length) {
  constexpr size_t kHeader = 98;
  std::vector<Step> steps;
  for (size_t i = 0; i < count; ++i) steps.push_back(Write(kHeader + i * length, Piece(i, length)));
  const uint64_t end = kHeader + count * length;
  steps.push_back(Write(end, "\x1A"));
  steps.push_back(Truncate(end + 1));
  steps.push_back(Write(0, Piece(count, kHeader)));
  return steps;
}

// Memo texts of many lengths from block boundaries, each followed by the
// header with the next free block: 511 bytes put the second end byte into
// the next block, where the next text overwrites it.
std::vector<Step> MemoTexts(size_t count) {
  const size_t lengths[] = {1, 50, 510, 511, 512, 600, 1023, 1100, 3};
  std::vector<Step> steps;
  uint32_t block = 1;
  for (size_t i = 0; i < count; ++i) {
    const size_t length = lengths[i % std::size(lengths)];
    steps.push_back(Write(uint64_t{block} * MemoFile::kBlockSize, Piece(i, length) + "\x1A\x1A"));
    block += static_cast<uint32_t>((length + MemoFile::kBlockSize) / MemoFile::kBlockSize);
    const auto header = MemoFile::EncodeHeader(block);
    steps.push_back(Write(0, std::string(header.begin(), header.end())));
  }
  return steps;
}

// Megabytes of records, so that a thread writes the later runs, with the
// calls that wait for it in between, each followed by more records.
std::vector<Step> PastTheThreadsStart() {
  constexpr size_t kLength = 456;
  std::vector<Step> steps;
  const auto more = [&steps](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) steps.push_back(Write(98 + i * kLength, Piece(i, kLength)));
  };
  more(0, 6000);
  steps.push_back(Read(98 + 5980 * kLength, 20 * kLength));
  more(6000, 3000);
  steps.push_back(Size());
  more(9000, 3000);
  steps.push_back(Truncate(98 + 11000 * kLength));
  steps.push_back(Write(98 + 4000 * kLength, Piece(99, 3 * kLength)));
  more(11000, 3000);
  steps.push_back(Read(0, 98 + 14000 * kLength));
  return steps;
}

struct Case {
  const char* what;
  std::string before;  // the file's bytes when it is opened
  std::vector<Step> steps;
};

std::vector<Case> Cases() {
  const std::string header(512, 'h');
  std::vector<Case> cases = {
      {"records past the room of one hand-over", std::string(98, 'h') + "\x1A", Records(3000, 456)},
      {"memo texts with the header rewritten after each", header, MemoTexts(1500)},
      {"writes inside the file keep the bytes between them",
       std::string(5000, 'g'),
       {Write(100, "abc"), Write(300, "def"), Write(4990, Piece(1, 20)), Write(50, "x"), Write(6000, "far"),
        Write(40, Piece(2, 30)), Write(10, "near"), Read(0, 6003), Size()}},
      {"a gap behind the end reads as zeros",
       "",
       {Write(10, "one"), Write(5000, "two"), Write(100000, "three"), Read(0, 100005), Write(0, "head"),
        Write(2, "ad!"), Size()}},
      {"overlapping writes: the later one counts",
       std::string(100, '.'),
       {Write(200, Piece(3, 1000)), Write(150, Piece(4, 100)), Write(700, Piece(5, 1000)), Write(0, "aside"),
        Write(1, "xy"), Write(0, Piece(6, 512)), Write(300, "mid"), Read(100, 1500)}},
      {"a write longer than the room goes out at once",
       "",
       {Write(10, "small"), Write(20, Piece(7, 300 * 1024)), Write(15, "over"), Write(300 * 1024 + 20, "tail")}},
      {"records past the megabyte from which a thread writes, with reads, a cut and a rewrite between them",
       std::string(98, 'h') + "\x1A", PastTheThreadsStart()},
      {"a cut, then writes behind it",
       std::string(3000, 'k'),
       {Write(0, Piece(8, 100)), Write(2000, "late"), Truncate(500), Write(800, "after"), Size(), Read(0, 805),
        Truncate(900), Write(1000, "end")}},
  };
  return cases;
}

TEST(FileSink, EndsWithTheBytesOfTheWritesInTheirOrder) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    quellar::test::TempDir dir;
    const std::string path = (dir / "file").string();
    WriteFile(path, c.before);
    FileSink::Result opened = FileSink::Open(path, FileSink::Mode::kOpen);
    ASSERT_NE(opened.file, nullptr) << opened.osCode;
    auto expected = std::make_shared<std::string>(c.before);
    MemorySink reference(expected);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = c.steps[i];
      switch (step.kind) {
        case Step::kWrite:
          ASSERT_TRUE(reference.writeAt(step.offset, step.bytes));
          ASSERT_TRUE(opened.file->writeAt(step.offset, step.bytes));
          break;
        case Step::kTruncate:
          ASSERT_TRUE(reference.truncate(step.offset));
          ASSERT_TRUE(opened.file->truncate(step.offset));
          break;
        case Step::kRead: {
          std::string want = step.bytes, got = step.bytes;
          ASSERT_TRUE(reference.readAt(step.offset, want));
          ASSERT_TRUE(opened.file->readAt(step.offset, got));
          EXPECT_EQ(got, want);
          break;
        }
        case Step::kSize:
          EXPECT_EQ(opened.file->size(), reference.size());
          break;
      }
    }
    EXPECT_TRUE(opened.file->flush());
    opened.file.reset();
    EXPECT_EQ(ReadFile(path), *expected);
  }
}

// A table and its memo file share the thread once one of them has handed a
// megabyte over: both end with the bytes the writer leaves in memory.
TEST(FileSink, ATableAndItsMemoFileEndWithTheBytesOfTheMemorySinks) {
  quellar::test::TempDir dir;
  const std::string path = (dir / "pair.dbf").string();
  const Value structure = Structure({{"code", "C", 12, 0}, {"note", "M", 10, 0}});
  MemoryTable expected(structure);
  ASSERT_TRUE(CreateTable(path, structure));
  ASSERT_TRUE(Open(path));
  for (int i = 1; i <= 30000; ++i) {
    const Value code("r" + std::to_string(i));
    // Texts from none to three blocks, some ending a byte before a block's
    // end, some empty, some holding the bytes a memo text ends with.
    std::string text = Piece(i, i % 5 == 0 ? 511 : i % 1400);
    if (i % 7 == 0) text.insert(0, std::string("'\\\0\r\n\x1A\x1A; DROP TABLE t;", 22));
    const Value note = i % 4 == 0 ? Value() : Value(text);
    ASSERT_TRUE(expected.writer->append());
    ASSERT_TRUE(Append());
    ASSERT_EQ(expected.writer->store(1, code), StoreStatus::kStored);
    ASSERT_TRUE(Store(1, code));
    if (note.isNil()) continue;
    ASSERT_EQ(expected.writer->store(2, note), StoreStatus::kStored);
    ASSERT_TRUE(Store(2, note));
  }
  ASSERT_TRUE(Close());
  ASSERT_TRUE(expected.writer->close(kTableDay));
  std::string table = ReadFile(path);
  ASSERT_EQ(table.size(), expected.table->size());
  std::copy(expected.table->begin() + 1, expected.table->begin() + 4, table.begin() + 1);  // the day written
  EXPECT_TRUE(table == *expected.table);
  EXPECT_TRUE(ReadFile(MemoFileName(path)) == *expected.memo);
}

// The children below run under a file size limit, so that a hand-over fails
// as on a full disk (the limit's signal ignored, the write fails with EFBIG).
constexpr rlim_t kSizeLimit = 64 * 1024;

void LimitFileSize(rlim_t bytes = kSizeLimit) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// A limit below the megabyte fails a hand-over of the caller's; one above
// it, a write of the thread's.
TEST(FileSink, AFailedHandOverFailsEveryLaterWrite) {
  for (const rlim_t limit : {kSizeLimit, 48 * kSizeLimit}) {
    SCOPED_TRACE(limit);
    quellar::test::TempDir dir;
    const std::string path = (dir / "file").string();
    const pid_t child = StartChild([&] {
      LimitFileSize(limit);
      FileSink::Result opened = FileSink::Open(path, FileSink::Mode::kCreate);
      if (!opened.file) return 10;
      const std::string piece(1024, 'x');
      size_t taken = 0;
      while (taken < 64 * limit / piece.size() && opened.file->writeAt(taken * piece.size(), piece)) ++taken;
      if (opened.file->error() != EFBIG) return 11;
      // Taken writes ran ahead of the limit: they were only gathered.
      if (taken * piece.size() <= limit) return 12;
      if (opened.file->writeAt(0, "y") || opened.file->flush() || opened.file->truncate(0)) return 13;
      if (opened.file->error() != EFBIG) return 14;
      // The bytes before the limit are whole.
      opened.file->recover();
      std::string head(limit, '\0');
      if (opened.file->storedSize() != limit || !opened.file->readAt(0, head)) return 15;
      return head == std::string(limit, 'x') ? 0 : 16;
    });
    EXPECT_EQ(WaitChild(child), 0);
  }
}

// A table's records, each naming the offset of its text in the memo file,
// written after their texts while the memo file runs into the limit, its
// failing write done by the thread: no record on disk names a text the
// memo file lacks.
TEST(FileSink, NoRecordReachesTheDiskBeforeItsText) {
  quellar::test::TempDir dir;
  const std::string tablePath = (dir / "t.dbf").string(), memoPath = (dir / "t.dbt").string();
  constexpr size_t kRecord = 1000, kText = 300, kBlock = 512;
  // The table passes a megabyte, and so starts the thread, well before the
  // memo file's texts, which begin behind earlier bytes, reach the limit.
  constexpr rlim_t kLimit = 3 * 1024 * 1024;
  constexpr uint64_t kTextsFrom = kLimit - 1536 * kBlock;
  WriteFile(memoPath, std::string(kTextsFrom, 'o'));
  const pid_t child = StartChild([&] {
    LimitFileSize(kLimit);
    FileSink::Result table = FileSink::Open(tablePath, FileSink::Mode::kCreate);
    FileSink::Result memo = FileSink::Open(memoPath, FileSink::Mode::kOpen);
    if (!table.file || !memo.file) return 10;
    table.file->handOverAfter(memo.file.get());
    memo.file->handOverBefore(table.file.get());
    const std::string text(kText, 'm');
    bool failed = false;
    for (uint64_t i = 0; i < 3000 && !failed; ++i) {
      const uint64_t at = kTextsFrom + i * kBlock;
      std::string record = std::to_string(at);
      record.resize(kRecord, ' ');
      failed = !memo.file->writeAt(at, text) || !table.file->writeAt(i * kRecord, record);
    }
    if (!failed && memo.file->flush() && table.file->flush()) return 11;
    if (memo.file->error() != EFBIG) return 12;
    table.file->recover();
    memo.file->recover();
    const uint64_t memoSize = memo.file->storedSize();
    std::string record(kRecord, '\0');
    for (uint64_t r = 0; r < table.file->storedSize() / kRecord; ++r) {
      if (!table.file->readAt(r * kRecord, record)) return 13;
      if (std::stoull(record) + kText > memoSize) return 14;
    }
    return 0;
  });
  EXPECT_EQ(WaitChild(child), 0);
}

// The thread's write of one file of the pair fails past the limit, and the
// writes of both queued behind it are left undone; then one of the two is
// asked before the other. Whichever it is, the file whose write failed
// holds the code and the other none.
TEST(FileSink, TheFileWhoseWriteFailedHoldsTheCodeWhicheverLearnsFirst) {
  struct Case {
    const char* what;
    bool memoFails;  // else the table's write fails
    bool memoAsked;  // the memo file hands over and is asked first; else the table
  };
  const Case cases[] = {
      {"the memo file's write fails, the table learns of it", true, false},
      {"the memo file's write fails, the memo file learns of it", true, true},
      {"the table's write fails, the memo file learns of it", false, true},
  };
  constexpr size_t kRecord = 1000, kText = 300, kBlock = 512;
  constexpr rlim_t kLimit = 4 * 1024 * 1024;
  // The table's first two megabytes start the thread, which the memo file
  // shares; both stay below the limit until the failing bytes.
  constexpr uint64_t kBefore = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quellar::test::TempDir dir;
    const std::string tablePath = (dir / "t.dbf").string(), memoPath = (dir / "t.dbt").string();
    const pid_t child = StartChild([&] {
      LimitFileSize(kLimit);
      FileSink::Result table = FileSink::Open(tablePath, FileSink::Mode::kCreate);
      FileSink::Result memo = FileSink::Open(memoPath, FileSink::Mode::kCreate);
      if (!table.file || !memo.file) return 10;
      table.file->handOverAfter(memo.file.get());
      memo.file->handOverBefore(table.file.get());
      const std::string record(kRecord, 'r'), text(kText, 'm');
      for (uint64_t i = 0; i < kBefore; ++i) {
        if (!memo.file->writeAt(i * kBlock, text) || !table.file->writeAt(i * kRecord, record)) return 11;
      }
      if (!memo.file->flush() || !table.file->flush()) return 12;
      // The failing bytes are held while the other file's bytes hand them
      // over (and those behind them, which are left undone), so that the
      // one asked is the first to learn of the failure.
      struct Side {
        FileSink& file;
        const std::string& piece;
        uint64_t step;
        uint64_t end;  // behind its bytes so far
      };
      Side memoSide{*memo.file, text, kBlock, kBefore * kBlock};
      Side tableSide{*table.file, record, kRecord, kBefore * kRecord};
      Side& failing = c.memoFails ? memoSide : tableSide;
      Side& asked = c.memoAsked ? memoSide : tableSide;
      Side& other = c.memoFails ? tableSide : memoSide;
      failing.end = kLimit;
      if (&failing != &asked) {
        for (int i = 0; i < 10; ++i, failing.end += failing.step) {
          if (!failing.file.writeAt(failing.end, failing.piece)) return 13;
        }
      }
      for (int i = 0; i < 3000 && asked.file.writeAt(asked.end, asked.piece); ++i) asked.end += asked.step;
      if (asked.file.flush()) return 14;
      if (failing.file.error() != EFBIG) return 15;
      return other.file.error() == 0 ? 0 : 16;
    });
    EXPECT_EQ(WaitChild(child), 0);
  }
}

TEST(FileSink, ATableWhoseMemoTextsAreLostClaimsNoneOfItsRecords) {
  quellar::test::TempDir dir;
  const std::string path = (dir / "notes.dbf").string();
  const pid_t child = StartChild([&] {
    RecordingErrorHandler errors;
    LimitFileSize();
    if (!CreateTable(path, Structure({{"code", "C", 4, 0}, {"note", "M", 10, 0}})) || !Open(path)) return 10;
    // 2000 texts take 2000 blocks: far more than the memo file may hold; the
    // table's 15-byte records stay below the limit.
    for (int i = 0; i < 2000; ++i) {
      Append();
      Store(1, Value("r" + std::to_string(i)));
      Store(2, Value(std::string(100, 'n')));
    }
    Close();
    if (errors.records().empty()) return 11;
    const ErrorRecord& last = errors.records().back();
    return last.subCode == 1011 && last.fileName == MemoFileName(path) && last.osCode == EFBIG ? 0 : 12;
  });
  ASSERT_EQ(WaitChild(child), 0);
  // The header still says what Create wrote: no records.
  EXPECT_EQ(Le32(ReadFile(path), 4), 0u);
}

}  // namespace
}  // namespace quellar::table::test
