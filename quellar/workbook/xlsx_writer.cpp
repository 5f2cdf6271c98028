#include "quellar/workbook/xlsx_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "quellar/workbook/area.h"
#include "quellar/workbook/detail/parallel_deflate.h"
#include "quellar/workbook/detail/xlsx_styles.h"
#include "quellar/workbook/detail/xml_text.h"
#include "quellar/workbook/detail/zip_file.h"

namespace quellar::workbook {
namespace {

// Speed over size: the sheet's XML is most of the file, and it is written
// while the caller waits.
constexpr int kLevel = Z_BEST_SPEED;
// The sheet's XML goes to the compressing threads in pieces of this size.
constexpr size_t kPieceSize = size_t{256} * 1024;
// More threads than this gain little: the rows are read back on one.
constexpr unsigned kMaxThreads = 8;
// What the 32-bit sizes of a zip member hold.
constexpr uint64_t kZip32Limit = 0xFFFFFFFF;

constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";

constexpr std::string_view kPackageRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// Formulas are computed when the file is opened: their stored results are empty.
constexpr std::string_view kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/>"
    "</bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";

constexpr std::string_view kWorkbookRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

constexpr std::string_view kSheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

constexpr std::string_view kSheetEnd =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// A width in characters as the file stores it: with the cell padding of 5
// pixels at 7 pixels per character, in 1/256ths, as the application rounds it.
double FileWidth(double characters) {
  constexpr double kDigitWidth = 7;
  constexpr double kPadding = 5;
  constexpr double kSteps = 256;
  if (characters <= 0) return 0;
  // Rounded to whole pixels, as the application rounds them.
  const double pixels = characters < 1 ? std::floor(characters * (kDigitWidth + kPadding) + 0.5)
                                       : std::floor(characters * kDigitWidth + 0.5) + kPadding;
  return static_cast<uint16_t>(pixels / kDigitWidth * kSteps) / kSteps;
}

// The application's day number for a date: days since 1899-12-31, one more
// from 1900-03-01 on, as the application counts a 29 February 1900.
int64_t SerialDay(const Date& date) {
  constexpr int64_t kUnixEpoch = 25569;   // 1970-01-01
  constexpr int64_t kMarch1900 = -25508;  // 1900-03-01, in days from 1970-01-01
  const int64_t days = date.dayNumber();
  return days + (days >= kMarch1900 ? kUnixEpoch : kUnixEpoch - 1);
}

template <typename T>
void AppendWhole(std::string& out, T n) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

class Writer {
 public:
  Writer(const SheetData& sheet, const std::string& path) : sheet_(sheet), zip_(path) {}

  void write() {
    zip_.add("[Content_Types].xml", kContentTypes, kLevel);
    zip_.add("_rels/.rels", kPackageRelations, kLevel);
    zip_.add("xl/workbook.xml", kWorkbook, kLevel);
    zip_.add("xl/_rels/workbook.xml.rels", kWorkbookRelations, kLevel);
    // The styles part lists the entries the sheet's cells use, so it follows it.
    writeSheet();
    zip_.add("xl/styles.xml", styles_.xml(), kLevel);
    zip_.finish();
  }

 private:
  void writeSheet() {
    zip_.begin("xl/worksheets/sheet1.xml", mayPassZip32());
    const unsigned processors = detail::AvailableProcessors();
    detail::ParallelDeflate deflate(kLevel, processors > 1 ? std::min(processors, kMaxThreads) : 0,
                                    [&](std::string_view packed) { zip_.write(packed); });
    out_.reserve(kPieceSize + kPieceSize / 4);
    out_ += kSheetStart;
    writeDimension();
    writeSelection();
    out_ += "<sheetFormatPr defaultRowHeight=\"15\"/>";
    writeColumns();
    out_ += "<sheetData>";
    sheet_.forEachRow([&](int32_t row, const RowData& data) {
      writeRow(row, data);
      if (out_.size() >= kPieceSize) deflate.add(out_);
    });
    out_ += kSheetEnd;
    deflate.add(out_);
    deflate.finish();
    zip_.end(deflate.crc(), deflate.size());
  }

  // Whether the sheet's XML might pass 4 GB, from a bound of it: a cell's
  // element takes at most 16 times the bytes its stored form does (a text's
  // byte at most 7, as an escaped control character), and each row may take
  // an empty styled cell in every styled column.
  bool mayPassZip32() const {
    constexpr uint64_t kPerStoredByte = 16;
    constexpr uint64_t kPerImpliedCell = 48;
    constexpr uint64_t kPerColumn = 128;
    const Extent extent = sheet_.extent();
    const uint64_t rows = extent.firstRow == 0 ? 0 : extent.lastRow - extent.firstRow + 1;
    const uint64_t columns = sheet_.columns().size();
    const uint64_t bound =
        kPerStoredByte * sheet_.storedBytes() + rows * columns * kPerImpliedCell + columns * kPerColumn;
    return bound >= kZip32Limit;
  }

  const std::string& columnName(int32_t column) {
    if (columnNames_.size() <= static_cast<size_t>(column)) columnNames_.resize(column + 1);
    std::string& name = columnNames_[column];
    if (name.empty()) name = ColumnName(column);
    return name;
  }

  void appendCell(int32_t row, int32_t column) {
    out_ += columnName(column);
    AppendWhole(out_, row);
  }

  void writeDimension() {
    Extent extent = sheet_.extent();
    // Styled columns count, as the application counts them.
    for (const auto& [column, data] : sheet_.columns()) {
      if (data.style == 0) continue;
      if (extent.firstColumn == 0 || column < extent.firstColumn) extent.firstColumn = column;
      extent.lastColumn = std::max(extent.lastColumn, column);
    }
    const int32_t top = std::max(extent.firstRow, 1);
    const int32_t bottom = std::max(extent.lastRow, 1);
    const int32_t left = std::max(extent.firstColumn, 1);
    const int32_t right = std::max(extent.lastColumn, 1);
    out_ += "<dimension ref=\"";
    appendCell(top, left);
    if (top != bottom || left != right) {
      out_ += ':';
      appendCell(bottom, right);
    }
    out_ += "\"/>";
  }

  // The selection, with its first cell active; the first cell alone is what
  // a new sheet has, and is left out.
  void writeSelection() {
    const Area& s = sheet_.selection;
    out_ += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"";
    if (s == Area::Cell(1, 1)) {
      out_ += "/></sheetViews>";
      return;
    }
    out_ += "><selection activeCell=\"";
    appendCell(s.top, s.left);
    out_ += "\" sqref=\"";
    appendCell(s.top, s.left);
    if (!s.singleCell()) {
      out_ += ':';
      appendCell(s.bottom, s.right);
    }
    out_ += "\"/></sheetView></sheetViews>";
  }

  uint32_t columnStyle(int32_t column) const {
    return static_cast<size_t>(column) < columnStyles_.size() ? columnStyles_[column] : 0;
  }

  // Neighbouring columns with the same width and style share one entry.
  void writeColumns() {
    const auto& columns = sheet_.columns();
    for (const auto& [column, data] : columns) {
      if (data.style == 0) continue;
      if (columnStyles_.size() <= static_cast<size_t>(column)) columnStyles_.resize(column + 1);
      columnStyles_[column] = data.style;
      lastStyledColumn_ = column;
    }
    if (columns.empty()) return;
    out_ += "<cols>";
    for (auto it = columns.begin(); it != columns.end();) {
      auto last = it;
      for (auto next = std::next(it); next != columns.end() && next->first == last->first + 1 &&
                                      next->second.width == it->second.width && next->second.style == it->second.style;
           ++next) {
        last = next;
      }
      const double width = it->second.width.value_or(kStandardColumnWidth);
      out_ += "<col min=\"";
      AppendWhole(out_, it->first);
      out_ += "\" max=\"";
      AppendWhole(out_, last->first);
      out_ += "\" width=\"";
      detail::AppendXmlNumber(out_, FileWidth(width));
      out_ += '"';
      if (const uint32_t xf = entry(0, 0, it->second.style); xf != 0) {
        out_ += " style=\"";
        AppendWhole(out_, xf);
        out_ += '"';
      }
      if (width != kStandardColumnWidth) out_ += " customWidth=\"1\"";
      out_ += "/>";
      it = std::next(last);
    }
    out_ += "</cols>";
  }

  // The styles entry of a cell with these own, row and column styles; the
  // last one found in each column is kept, since a column's cells mostly
  // share theirs.
  uint32_t entry(uint32_t own, uint32_t row, uint32_t column) {
    const std::array<uint32_t, 3> key = {own, row, column};
    auto known = byLayers_.find(key);
    if (known != byLayers_.end()) return known->second;
    return byLayers_[key] = styles_.entry(sheet_.layeredStyle(own, row, column));
  }

  struct Memo {
    uint32_t own = 0;
    uint32_t row = 0;
    uint32_t entry = 0;
    bool known = false;
  };

  uint32_t cellEntry(int32_t column, uint32_t own, uint32_t row) {
    if (memos_.size() <= static_cast<size_t>(column)) memos_.resize(column + 1);
    Memo& memo = memos_[column];
    if (!memo.known || memo.own != own || memo.row != row) {
      memo = {own, row, entry(own, row, columnStyle(column)), true};
    }
    return memo.entry;
  }

  void writeRow(int32_t row, const RowData& data) {
    // A file gives an empty cell either its row's format or its column's;
    // where both have one, the cell is written to carry what they combine to.
    const uint32_t rowEntry = data.style != 0 ? entry(0, data.style, 0) : 0;
    bool opened = false;
    const auto open = [&] {
      if (opened) return;
      opened = true;
      out_ += "<row r=\"";
      AppendWhole(out_, row);
      out_ += '"';
      if (rowEntry != 0) {
        out_ += " s=\"";
        AppendWhole(out_, rowEntry);
        out_ += "\" customFormat=\"1\"";
      }
      out_ += '>';
    };
    if (rowEntry != 0) open();
    const auto stored = static_cast<int32_t>(data.cells.size());
    const int32_t last = std::max(stored, data.style != 0 ? lastStyledColumn_ : 0);
    static const Cell kEmpty;
    bool cells = false;
    for (int32_t column = 1; column <= last; ++column) {
      const Cell& cell = column <= stored ? data.cells[column - 1] : kEmpty;
      const bool empty = IsEmpty(cell.content);
      if (empty && cell.style == 0 && (data.style == 0 || columnStyle(column) == 0)) continue;
      const uint32_t xf = cellEntry(column, cell.style, data.style);
      // An empty cell without a format is no cell in the file.
      if (empty && xf == 0) continue;
      open();
      writeCell(row, column, cell.content, xf);
      cells = true;
    }
    if (!opened) return;
    if (cells) {
      out_ += "</row>";
    } else {
      out_.back() = '/';
      out_ += '>';
    }
  }

  // Nothing, or a text without characters (one that began with a zero byte).
  static bool IsEmpty(const CellContent& content) {
    if (const auto* text = std::get_if<std::string>(&content)) return text->empty();
    return std::holds_alternative<std::monostate>(content);
  }

  void writeCell(int32_t row, int32_t column, const CellContent& content, uint32_t xf) {
    // The opening of the cell is made in one piece: most cells are short, and
    // appending each part on its own costs more than the bytes. The longest
    // opening (a three-letter column, a ten-digit row and style) takes 35
    // bytes; the bound keeps every copy inside the buffer all the same.
    char head[64];
    char* at = head;
    const auto put = [&](std::string_view part) {
      const size_t room = std::min(part.size(), static_cast<size_t>(std::end(head) - at));
      std::memcpy(at, part.data(), room);
      at += room;
    };
    put("<c r=\"");
    put(columnName(column));
    at = std::to_chars(at, std::end(head), row).ptr;
    put("\"");
    if (xf != 0) {
      put(" s=\"");
      at = std::to_chars(at, std::end(head), xf).ptr;
      put("\"");
    }
    out_.append(head, at);
    if (IsEmpty(content)) {
      out_ += "/>";
      return;
    }
    switch (content.index()) {
      case 1:
        out_ += "><v>";
        detail::AppendXmlNumber(out_, std::get<double>(content));
        out_ += "</v></c>";
        return;
      case 2: {
        const std::string& text = std::get<std::string>(content);
        out_ += detail::NeedsPreservedSpace(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                  : " t=\"inlineStr\"><is><t>";
        detail::AppendXmlText(out_, text);
        out_ += "</t></is></c>";
        return;
      }
      case 3:
        out_ += std::get<bool>(content) ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        return;
      case 4:
        out_ += "><v>";
        AppendWhole(out_, SerialDay(std::get<Date>(content)));
        out_ += "</v></c>";
        return;
      default: {
        std::string_view formula = std::get<Formula>(content).text;
        if (formula.starts_with('=')) formula.remove_prefix(1);
        out_ += " t=\"str\"><f>";
        detail::AppendXmlText(out_, formula);
        out_ += "</f><v></v></c>";
      }
    }
  }

  const SheetData& sheet_;
  detail::ZipFile zip_;
  detail::XlsxStyles styles_;
  std::string out_;  // the sheet's XML not yet handed to the compressor
  std::vector<std::string> columnNames_;
  std::vector<uint32_t> columnStyles_;  // by column number; 0 for none
  int32_t lastStyledColumn_ = 0;
  std::map<std::array<uint32_t, 3>, uint32_t> byLayers_;
  std::vector<Memo> memos_;  // by column
};

}  // namespace

void WriteXlsx(const SheetData& sheet, const std::string& path) { Writer(sheet, path).write(); }

}  // namespace quellar::workbook
