// The dump read in pieces: lines cut at CR LF only (a lone CR or LF is part
// of its line), pieces of any size, line ends across the reader's buffer,
// and the last line after the final CR LF.
#include <gtest/gtest.h>

#include <fstream>

#include "quellar/server/detail/backup_dump_reader.h"
#include "tests/backup/backup_fixture.h"

namespace quellar::test {
namespace {

using server::detail::DumpReader;

// The lines of a text read with pieces of `room` bytes, each line joined again.
std::vector<std::string> ReadLines(const std::string& path, size_t room) {
  DumpReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    DumpReader::Piece piece = reader.read(line, room);
    if (piece == DumpReader::Piece::kMore) continue;
    lines.push_back(line);
    line.clear();
    if (piece == DumpReader::Piece::kFileEnd) return lines;
  }
}

TEST(DumpReader, LinesInPiecesOfEverySize) {
  TempDir dir;
  const std::string path = (dir / "dump").string();
  // Line ends on both sides of the 1 MiB buffer's end, lone CRs and LFs,
  // a CR LF split by the buffer, a CR at the very end.
  std::string big((size_t{1} << 20) - 1, 'x');
  const std::string texts[] = {
      "",
      "\r\n",
      "one\r\ntwo\r\n",
      "lone\rcr\nand lf\r\r\n\n\r\nend\r",
      big + "\r\nafter",
      big.substr(1) + "\r\nafter\r\n",
      big + "\r" + big + "\r\n\r\n",
      big + big + big + "\r\nlast",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::ofstream(path, std::ios::binary) << text;
    const std::vector<std::string> expected = Split(text, "\r\n");
    for (size_t room : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{1} << 20, size_t{1} << 22}) {
      SCOPED_TRACE(room);
      EXPECT_EQ(ReadLines(path, room), expected);
    }
  }
}

TEST(DumpReader, SkipAndAMissingFile) {
  TempDir dir;
  const std::string path = (dir / "dump").string();
  std::ofstream(path, std::ios::binary) << std::string(3 << 20, 'a') << "\r\nsecond\r\n";
  DumpReader reader(path);
  std::string head;
  EXPECT_EQ(reader.read(head, 4), DumpReader::Piece::kMore);
  EXPECT_EQ(head, "aaaa");
  EXPECT_EQ(reader.skip(), DumpReader::Piece::kLineEnd);
  head.clear();
  EXPECT_EQ(reader.read(head, 100), DumpReader::Piece::kLineEnd);
  EXPECT_EQ(head, "second");
  head.clear();
  EXPECT_EQ(reader.read(head, 100), DumpReader::Piece::kFileEnd);
  EXPECT_EQ(head, "");

  DumpReader missing((dir / "missing").string());
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.read(head, 10), DumpReader::Piece::kFileEnd);
}

}  // namespace
}  // namespace quellar::test
