// The workbook's zip container read back by Python's zipfile: members
// deflated whole around a member streamed in pieces deflated on several
// threads, whose uncompressed size passes 4 GB: its sizes take zip64 records,
// and its CRC is combined from the pieces' past the 32-bit lengths.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "quellar/workbook/detail/parallel_deflate.h"
#include "quellar/workbook/detail/zip_file.h"
#include "tests/support/temp_dir.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::workbook {
namespace {

TEST(ZipFile, AMemberPastFourGigabytes) {
  const quellar::test::TempDir dir;
  const std::string path = (dir / "large.zip").string();
  constexpr uint64_t kSize = (uint64_t{1} << 32) + 3 * (uint64_t{1} << 20);
  {
    detail::ZipFile zip(path);
    zip.add("first.txt", "the first member", Z_BEST_SPEED);
    zip.begin("blanks.txt", true);
    detail::ParallelDeflate deflate(Z_BEST_SPEED, std::max(2u, detail::AvailableProcessors()),
                                    [&](std::string_view packed) { zip.write(packed); });
    const std::string blanks(size_t{1} << 22, ' ');
    std::string piece;
    for (uint64_t done = 0; done < kSize;) {
      const auto size = static_cast<size_t>(std::min<uint64_t>(blanks.size(), kSize - done));
      piece.assign(blanks, 0, size);
      deflate.add(piece);
      done += size;
    }
    deflate.finish();
    EXPECT_EQ(deflate.size(), kSize);
    zip.end(deflate.crc(), deflate.size());
    zip.add("last.txt", "the last member", Z_BEST_SPEED);
    zip.finish();
  }
  // zipfile checks the CRC and the size of the streamed member as it reads
  // it to its end.
  const std::string check =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print([(i.filename, i.file_size) for i in z.infolist()])\n"
      "print(z.read('first.txt').decode(), '/', z.read('last.txt').decode())\n"
      "n = 0\n"
      "with z.open('blanks.txt') as f:\n"
      "    while True:\n"
      "        b = f.read(1 << 24)\n"
      "        if not b: break\n"
      "        if b.strip(b' '): sys.exit('not only blanks')\n"
      "        n += len(b)\n"
      "print(n)\n";
  EXPECT_EQ(test::RunPython(check, path), "[('first.txt', 16), ('blanks.txt', " + std::to_string(kSize) +
                                              "), ('last.txt', 15)]\nthe first member / the last member\n" +
                                              std::to_string(kSize) + "\n");
}

}  // namespace
}  // namespace quellar::workbook
