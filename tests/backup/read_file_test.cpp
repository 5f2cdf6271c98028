// Q_READFILE: whole files byte for byte, and "" where there is nothing to read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "quellar/server/read_file.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {
namespace {

TEST(ReadFile, WholeFilesAndNothing) {
  TempDir dir;
  const std::string bytes("line 1\r\nline 2\nnul \0 and \xff\r\n", 27);
  std::ofstream((dir / "some").string(), std::ios::binary) << bytes;
  std::ofstream((dir / "empty").string(), std::ios::binary);
  struct Case {
    const char* name;
    std::string file;
    std::string content;
  };
  const Case cases[] = {
      {"bytes kept", (dir / "some").string(), bytes},   {"empty name", "", ""},
      {"missing file", (dir / "missing").string(), ""}, {"empty file", (dir / "empty").string(), ""},
      {"a directory", dir.path().string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Q_READFILE(c.file), c.content);
  }
}

TEST(ReadFile, FileLargerThanOneReadCallTakes) {
  // A sparse file a little over 2 GiB, marked at its end: one read call
  // stops at 0x7ffff000 bytes.
  TempDir dir;
  const std::string path = (dir / "large").string();
  const off_t size = (off_t{1} << 31) + 4096;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "END", 3, size - 3), 3);
  ::close(fd);
  const std::string content = Q_READFILE(path);
  ASSERT_EQ(content.size(), static_cast<size_t>(size));
  EXPECT_EQ(content.substr(content.size() - 4), std::string("\0END", 4));
  EXPECT_EQ(content.substr(0, 4), std::string(4, '\0'));
}

}  // namespace
}  // namespace quellar::test
