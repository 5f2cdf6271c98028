// A table opened from disk is trusted for nothing it cannot prove: what its
// headers claim (the records the table file holds, the memo file's next
// free block) is checked against the files, and a file they contradict is
// refused with the open error and left as it was. A write that would pass a
// limit of the format (2^32 - 1 records, 2^32 memo blocks) is refused as a
// write error, and the files stay as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/table/file_names.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/work_areas.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

namespace fs = std::filesystem;
using quellar::test::RunCommand;
using quellar::test::ShellQuote;

class OpenChecks : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTables(); }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes of a file at `offset`, read without reading the (sparse, huge)
// file whole.
std::string BytesAt(const std::string& file, uint64_t offset, size_t count) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Makes `file` `size` bytes long without writing them (a sparse file), the
// last byte `last`; false where the file system cannot hold such a file.
bool Sparse(const std::string& file, uint64_t size, char last) {
  std::error_code failed;
  fs::resize_file(file, size, failed);
  if (failed) return false;
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(size - 1));
  out.put(last);
  return static_cast<bool>(out);
}

// The records as python3-dbfread reads them, a JSON line each after the
// line of the fields.
std::vector<std::string> DbfReadLines(const std::string& file) {
  const auto result = RunCommand(std::string(kDbfRead) + " " + ShellQuote(file));
  EXPECT_EQ(result.exit_status, 0);
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = result.output.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(result.output.substr(from, end - from));
  }
  return lines;
}

Value Notes() { return Structure({{"code", "C", 4, 0}, {"note", "M", 10, 0}}); }

std::string MemoHeaderStart(uint32_t nextFree) {
  const auto header = MemoFile::EncodeHeader(nextFree);
  return std::string(header.begin(), header.begin() + 16);
}

ErrorRecord OpenError(const std::string& file) {
  return TableRecord("DBFNTX", 1001, "Open error", "", file, 0, true, true, ErrorKind::kOpen);
}

ErrorRecord WriteError(const std::string& file) {
  return TableRecord("DBFNTX", 1011, "Write error", "", file, EFBIG, false, false);
}

// Three records whose texts take one, one and two blocks, the second
// spilling its second end byte into the third's block: the memo file ends
// 90 bytes into block 4, and its header's next free block is 5, the block
// behind the last one its bytes reach into. The header is 66 bytes, a
// record 15.
TEST_F(OpenChecks, HeadersThatContradictTheirFilesAreRefusedAndLeftAsTheyWere) {
  const std::string file = path("notes.dbf"), memoFile = MemoFileName(file);
  ASSERT_TRUE(CreateTable(file, Notes()));
  ASSERT_TRUE(Open(file));
  const std::string texts[] = {"a", std::string(511, 'b'), std::string(600, 'c')};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Append());
    ASSERT_TRUE(Store(1, Value("r" + std::to_string(i + 1))));
    ASSERT_TRUE(Store(2, Value(texts[i])));
  }
  ASSERT_TRUE(Close());
  const std::string table = ReadFile(file), memo = ReadFile(memoFile);
  ASSERT_EQ(memo.size(), 4 * 512 + 90u);
  ASSERT_EQ(Le32(memo, 0), 5u);
  const std::vector<std::string> written = DbfReadLines(file);
  ASSERT_EQ(written.size(), 4u);

  struct Case {
    const char* what;
    std::function<void(std::string& table, std::string& memo)> damage;
    const std::string* refused;  // the file named by the open error; null: it opens
    size_t kept;                 // when it opens: the records kept before the one appended
  };
  const Case cases[] = {
      {"as written", [](std::string&, std::string&) {}, nullptr, 3},
      {"a record count one below the records: the last is overwritten",
       [](std::string& t, std::string&) { PutLe32(t, 4, 2); }, nullptr, 2},
      {"a record count one above the records", [](std::string& t, std::string&) { PutLe32(t, 4, 4); }, &file, 0},
      {"a record count of 2^32 - 1", [](std::string& t, std::string&) { PutLe32(t, 4, UINT32_MAX); }, &file, 0},
      {"a table cut inside its last record", [](std::string& t, std::string&) { t.resize(t.size() - 6); }, &file, 0},
      {"a table cut inside its header", [](std::string& t, std::string&) { t.resize(40); }, &file, 0},
      {"a next free block of 2^32 - 1", [](std::string&, std::string& m) { PutLe32(m, 0, UINT32_MAX); }, &memoFile, 0},
      {"a next free block a terabyte out", [](std::string&, std::string& m) { PutLe32(m, 0, 1u << 31); }, &memoFile, 0},
      {"a next free block one past the blocks reached", [](std::string&, std::string& m) { PutLe32(m, 0, 6); },
       &memoFile, 0},
      {"a memo file cut in its last text", [](std::string&, std::string& m) { m.resize(3 * 512 + 100); }, &memoFile, 0},
      {"a memo file cut inside its next free block", [](std::string&, std::string& m) { m.resize(3); }, &memoFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damagedTable = table, damagedMemo = memo;
    c.damage(damagedTable, damagedMemo);
    WriteFile(file, damagedTable);
    WriteFile(memoFile, damagedMemo);
    errors.clear();
    const bool opened = Open(file, "N");
    EXPECT_EQ(opened, c.refused == nullptr);
    if (!opened) {
      EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{OpenError(c.refused ? *c.refused : file)});
      EXPECT_FALSE(Used());
      EXPECT_TRUE(ReadFile(file) == damagedTable);
      EXPECT_TRUE(ReadFile(memoFile) == damagedMemo);
      continue;
    }
    // What the headers claim holds: a record and its text go behind the
    // records kept, and the independent reader finds them all.
    ASSERT_TRUE(Append());
    ASSERT_TRUE(Store(1, Value("new")));
    ASSERT_TRUE(Store(2, Value("late text")));
    ASSERT_TRUE(Close());
    EXPECT_TRUE(errors.records().empty());
    std::vector<std::string> expected(written.begin(), written.begin() + 1 + static_cast<std::ptrdiff_t>(c.kept));
    expected.push_back(R"(["new", "late text"])");
    EXPECT_EQ(DbfReadLines(file), expected);
  }
}

// A table of one-byte records whose header counts all but one of the
// records the format allows, in a sparse file of eight gigabytes: the last
// record is taken, the one after it refused, and close writes the last.
TEST_F(OpenChecks, ATableAtItsLastRecordRefusesTheNextAppend) {
  const std::string file = path("full.dbf");
  ASSERT_TRUE(CreateTable(file, Structure({{"c", "C", 1, 0}})));
  std::string header = ReadFile(file).substr(0, 66);
  PutLe32(header, 4, UINT32_MAX - 1);
  WriteFile(file, header);
  const uint64_t size = 66 + uint64_t{UINT32_MAX} * 2 + 1;
  if (!Sparse(file, size - 2, '\x1A')) GTEST_SKIP() << "the file system holds no file of eight gigabytes";
  ASSERT_TRUE(Open(file));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value("x")));
  Append();
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{WriteError(file)});
  // Nothing was written; the record being filled is still the last one.
  EXPECT_EQ(fs::file_size(file), size - 2);
  EXPECT_EQ(BytesAt(file, 0, 66), header);
  ASSERT_TRUE(Store(1, Value("y")));
  ASSERT_TRUE(Close());
  EXPECT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(fs::file_size(file), size);
  EXPECT_EQ(Le32(BytesAt(file, 0, 8), 4), UINT32_MAX);
  EXPECT_EQ(BytesAt(file, size - 5, 5), std::string("\0\0 y\x1A", 5));
}

// A memo file whose next free block is the last but one that a 32-bit
// number names, in a sparse file of two terabytes: a text of one block is
// stored in it, the next text refused, and the table goes on.
TEST_F(OpenChecks, AMemoFileAtItsLastBlockRefusesTheNextText) {
  const std::string file = path("memo.dbf"), memoFile = MemoFileName(file);
  ASSERT_TRUE(CreateTable(file, Notes()));
  const uint32_t lastButOne = UINT32_MAX - 1;
  const auto header = MemoFile::EncodeHeader(lastButOne);
  WriteFile(memoFile, std::string(header.begin(), header.end()));
  if (!Sparse(memoFile, uint64_t{lastButOne} * MemoFile::kBlockSize, '\0')) {
    GTEST_SKIP() << "the file system holds no file of two terabytes";
  }
  ASSERT_TRUE(Open(file));
  const std::string text(510, 't');
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value("r1")));
  ASSERT_TRUE(Store(2, Value(text)));
  ASSERT_TRUE(Append());
  ASSERT_TRUE(Store(1, Value("r2")));
  EXPECT_FALSE(Store(2, Value("z")));
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{WriteError(memoFile)});
  EXPECT_TRUE(Store(2, Value("")));  // an empty text takes no block
  ASSERT_TRUE(Close());
  EXPECT_EQ(errors.records().size(), 1u);
  // The memo file ends with the text stored, its header naming the block
  // behind it.
  EXPECT_EQ(fs::file_size(memoFile), uint64_t{lastButOne} * MemoFile::kBlockSize + text.size() + 2);
  EXPECT_EQ(BytesAt(memoFile, 0, 16), MemoHeaderStart(UINT32_MAX));
  EXPECT_EQ(DbfReadLines(file), (std::vector<std::string>{R"([["CODE", "C", 4, 0], ["NOTE", "M", 10, 0]])",
                                                          R"(["r1", ")" + text + R"("])", R"(["r2", null])"}));
}

}  // namespace
}  // namespace quellar::table::test
