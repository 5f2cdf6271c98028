// A sheet whose XML is far longer than one of the pieces the writer deflates
// at a time, written on every processor and on one: read back cell by cell by
// openpyxl, checked member by member by Python's zipfile (CRC and sizes), and
// opened by GDAL's XLSX reader; both ways make the same file byte for byte.
#include <gtest/gtest.h>
#include <sched.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "quellar/core/date.h"
#include "quellar/core/error.h"
#include "tests/automation/excel_calls.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::platform::automation {
namespace {

using quellar::test::RunCommand;
using quellar::test::ShellQuote;
using test::Call;
using test::PasteBlock;
using test::Put;
using test::StartExcel;

// Keeps the calling thread, and the writer's count of processors with it, on
// its first processor for the scope's extent.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t saved_{};
};

// A text as the reader's dump quotes it: JSON with every character beyond
// ASCII as \u escapes (UTF-16 units), as Python's json.dumps writes it.
std::string Json(const std::string& text) {
  std::string out = "\"";
  const auto unit = [&](unsigned u) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", u);
    out += hex;
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    unsigned code = c & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      unit(0xD800 + (code >> 10));
      unit(0xDC00 + (code & 0x3FF));
    } else {
      unit(code);
    }
    i += length;
  }
  return out + "\"";
}

std::string Shortest(double n) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// Row r (from 2) of the generated sheet: a whole number under the column's
// format, a number with a fraction, a text of one of several kinds, a date,
// a logical, and every other row a number in the last column.
struct GeneratedSheet {
  std::string lines;
  std::string dump;
};

GeneratedSheet Generate(int rows) {
  const char* const kTexts[] = {"plain",      " leading blanks", "trailing blanks  ", "a & b < c > d \"q\"",
                                "Zoë Müller", "€ and 𝄞",         "_x0041_ as written"};
  GeneratedSheet sheet;
  sheet.lines = "n\tx\ttext\tday\tflag\tsome\t\r\n";
  sheet.dump =
      "column A format=0.00\nA1 text \"n\" format=0.00\nB1 text \"x\"\nC1 text \"text\"\nD1 text \"day\"\n"
      "E1 text \"flag\"\nF1 text \"some\"\n";
  const Date first = Date::FromYmd(2000, 1, 1);
  for (int i = 1; i <= rows; ++i) {
    const int r = i + 1;
    const std::string row = std::to_string(r);
    const double x = i * 0.25 - 1000;
    const std::string text = std::string(kTexts[i % std::size(kTexts)]) + " " + std::to_string(i);
    const std::string day = Date::FromDayNumber(first.dayNumber() + i).display("yyyy-mm-dd");
    const bool flag = i % 3 == 0;
    sheet.lines += std::to_string(i) + "\t" + Shortest(x) + "\t" + text + "\t" + day + "\t" +
                   (flag ? "TRUE" : "FALSE") + "\t" + (i % 2 == 0 ? std::to_string(i * 7) : "") + "\t\r\n";
    sheet.dump += "A" + row + " number " + std::to_string(i) + " format=0.00\n";
    sheet.dump += "B" + row + " number " + Shortest(x) + "\n";
    sheet.dump += "C" + row + " text " + Json(text) + "\n";
    sheet.dump += "D" + row + " date " + day + " format=yyyy-mm-dd\n";
    sheet.dump += "E" + row + " logical " + (flag ? "TRUE" : "FALSE") + "\n";
    if (i % 2 == 0) sheet.dump += "F" + row + " number " + std::to_string(i * 7) + "\n";
  }
  return sheet;
}

// Pastes the lines in blocks of about 16,000 characters, as the export does.
void PasteInBlocks(const Value& sheet, const std::string& lines) {
  constexpr size_t kBlock = 16000;
  int row = 1;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = start;
    int count = 0;
    while (end < lines.size() && end - start <= kBlock) {
      end = lines.find("\r\n", end) + 2;
      ++count;
    }
    PasteBlock(sheet, row, std::string_view(lines).substr(start, end - start));
    row += count;
    start = end;
  }
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ThreadsCase {
  const char* name;
  bool oneProcessor;
};

TEST(XlsxStream, AManyPieceSheetReadsBackWhole) {
  constexpr int kRows = 20000;
  const GeneratedSheet generated = Generate(kRows);
  const quellar::test::TempDir dir;
  std::string files[2];
  const ThreadsCase cases[] = {{"every processor", false}, {"one processor", true}};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const ThreadsCase& c = cases[k];
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / (std::string(c.oneProcessor ? "one" : "every") + ".xlsx");
    RecordingErrorHandler errors;
    {
      const test::Excel excel = StartExcel();
      Put(Call(excel.sheet, "Columns", {1}), "NumberFormat", "0.00");
      PasteInBlocks(excel.sheet, generated.lines);
      Call(Call(excel.sheet, "Cells", {1, 1}), "Select");
      std::optional<OneProcessor> pinned;
      if (c.oneProcessor) pinned.emplace();
      Call(excel.book, "SaveAs", {file.string()});
    }
    EXPECT_TRUE(errors.records().empty());
    EXPECT_EQ(workbook::test::DumpWorkbook(file), generated.dump);

    const workbook::test::PackageCheck package = workbook::test::CheckPackage(file);
    EXPECT_EQ(package.firstBadMember, "");
    // Many pieces of the sheet's XML, each deflated on its own.
    EXPECT_GT(package.sheetSize, 16u * 256 * 1024);

    const auto ogr = RunCommand("ogrinfo -ro -al -so " + ShellQuote(file.string()) + " 2>&1");
    EXPECT_EQ(ogr.exit_status, 0);
    for (const char* line : {"Feature Count: 20000\n", "n: Integer", "x: Real", "text: String", "day: Date",
                             "flag: Integer(Boolean)", "some: Integer"}) {
      EXPECT_NE(ogr.output.find(line), std::string::npos) << line << " in\n" << ogr.output;
    }
    files[k] = Bytes(file);
  }
  EXPECT_TRUE(files[0] == files[1]) << "the files written on every processor and on one differ";
}

}  // namespace
}  // namespace quellar::platform::automation
