// The spreadsheet worker's export: the steps from the new workbook to SaveAs
// under one guard, and the way out after a failure. The rows reach the sheet
// in blocks of tab-separated text through the clipboard, one paste for many
// rows; each column is formatted once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/character_sets.h"
#include "quellar/core/date.h"
#include "quellar/core/error.h"
#include "quellar/core/object.h"
#include "quellar/core/text.h"
#include "quellar/export/clipboard_functions.h"
#include "quellar/export/detail/export_columns.h"
#include "quellar/export/detail/text_recoder.h"
#include "quellar/export/excel_export.h"
#include "quellar/export/excel_export_errors.h"
#include "quellar/export/excel_number_format.h"
#include "quellar/export/locale_functions.h"
#include "quellar/platform/automation/result.h"
#include "quellar/query/query.h"
#include "quellar/query/row_entry.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// A block is pasted once it holds more than this many characters.
constexpr size_t kBlockLength = 16000;
// The application's constants: right alignment, the bottom edge, a
// continuous line, a medium weight.
constexpr int kAlignRight = -4152;
constexpr int kEdgeBottom = 9;
constexpr int kLineContinuous = 1;
constexpr int kWeightMedium = -4138;
// The widest column the application takes, and the width of a column of long
// texts, which wraps them.
constexpr int64_t kMaxColumnWidth = 255;
constexpr int64_t kWrappedWidth = 254;

Value Call(const Value& object, std::string_view member, Args args = {}) {
  return Send(object, member, std::move(args));
}

void Put(const Value& object, std::string_view member, const Value& value) {
  Send(object, "_" + std::string(member), {value});
}

Value Whole(int64_t n) { return Value(static_cast<long long>(n)); }

// A value's text followed by its tab. A tab, line end or zero byte inside it
// would end its cell, its row or the whole block early and shift everything
// after it, so each becomes a blank. They are looked for among the bytes
// below 0x20, eight bytes at a time.
void AppendField(std::string& buffer, std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const size_t start = buffer.size();
  buffer += text;
  size_t i = start;
  while (i < buffer.size()) {
    uint64_t eight = 0;
    if (buffer.size() - i >= sizeof eight) {
      std::memcpy(&eight, buffer.data() + i, sizeof eight);
      if (((eight - 0x20 * kOnes) & ~eight & kHighs) == 0) {
        i += sizeof eight;
        continue;
      }
    }
    char& c = buffer[i++];
    if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  buffer += '\t';
}

}  // namespace

class TQuellarToExcel::Run {
 public:
  Run(TQuellarToExcel& worker, std::shared_ptr<TQuellarExport> main, std::shared_ptr<TQuellarQry> query)
      : worker_(worker),
        main_(std::move(main)),
        query_(std::move(query)),
        self_(std::static_pointer_cast<TQuellarToExcel>(worker.shared_from_this())) {}

  // Steps 1 to 10; an error inside raises through the handler in force.
  void Steps() {
    const Value& excel = worker_.oExcel;
    Put(excel, "DisplayAlerts", false);
    Put(excel, "ScreenUpdating", false);
    book_ = Call(Call(excel, "Workbooks"), "Add");
    sheet_ = Call(excel, "ActiveSheet");
    if (main_->bOnStart.isCallback()) main_->bOnStart.call({self_});

    names_ = exporting::detail::ExportColumnNames(*query_, main_->aColumns);
    pictures_ = exporting::detail::ExportPictures(main_->aPictures, names_.size());
    fields_ = FieldPositions();
    // A workbook holds Unicode only: texts arrive in the connection's set and
    // go in as UTF-8.
    recoder_ = exporting::detail::TextRecoder::Make(*query_, Utf8Encoding(), "UTF-8");
    worker_.nSubstituted = Whole(0);
    SetUpColumns();
    if (worker_.lAddHeader) {
      Put(Call(Call(sheet_, "Rows", {worker_.nRow}), "Font"), "Bold", true);
      Underline(Row(), worker_.nCol.asInt());
      worker_.nRow = Whole(Row() + 1);
    }

    worker_.nCol = Whole(0);
    OpenClipboard(Call(excel, "hWnd"));
    clipboardOpen_ = true;
    firstDataRow_ = Row();
    CopyRows();
    Totals();

    Call(Cell(1, 1), "Select");
    if (main_->bOnEnd.isCallback()) main_->bOnEnd.call({excel, worker_.nRow, worker_.nCol});
    Put(excel, "ScreenUpdating", true);
    Call(book_, "SaveAs", {main_->cFileName});
  }

  // Step 11: an application this worker started is quit, a running one only
  // loses the workbook.
  void Finish() {
    if (!worker_.lOpened) {
      Call(worker_.oExcel, "Quit");
    } else {
      Call(book_, "Close");
    }
  }

  // The way out after a failure: nothing is saved, an application this
  // worker started is quit, and 9029 carries the description. The cleanup
  // calls may be refused in turn (the application may be gone); the report
  // of the export's failure says what went wrong, so theirs are dropped.
  void Fail(const std::string& description) {
    if (book_.isObject()) static_cast<void>(RunGuarded([&] { Call(book_, "Close", {false}); }));
    if (!worker_.lOpened) static_cast<void>(RunGuarded([&] { Call(worker_.oExcel, "Quit"); }));
    if (const auto server = query_->oServer.lock()) server->RaiseInternal(kErrSpreadsheetExport, Value(description));
  }

  // The clipboard opened before the rows is closed by the first paste; with
  // no paste (no rows, or a failure before the first) it is closed here, so
  // that other programs can use it again.
  void CloseClipboardIfOpen() {
    if (clipboardOpen_) CloseClipboard();
    clipboardOpen_ = false;
  }

 private:
  int64_t Row() const { return worker_.nRow.asInt(); }
  Value Cell(int64_t row, int64_t column) const { return Call(sheet_, "Cells", {Whole(row), Whole(column)}); }

  // The field whose descriptor gives each column's width, type, format and
  // decimals: the column's own field when the caller's list names one (so
  // that a list in another order keeps each column's own decimals), else the
  // field at the column's position.
  std::vector<Value> FieldPositions() const {
    std::vector<Value> fields;
    for (size_t k = 1; k <= names_.size(); ++k) {
      Value field = Whole(static_cast<int64_t>(k));
      const Value& name = names_[k - 1];
      if (!main_->aColumns.empty() && name.isText()) {
        const std::string wanted = Lower(name.text());
        for (int64_t position = 1; position <= query_->FCount(); ++position) {
          if (query_->FieldName(Whole(position)) == wanted) {
            field = Whole(position);
            break;
          }
        }
      }
      fields.push_back(field);
    }
    return fields;
  }

  void SetUpColumns() {
    for (size_t k = 1; k <= names_.size(); ++k) {
      worker_.nCol = Whole(static_cast<int64_t>(k));
      const Value& name = names_[k - 1];
      const Value& field = fields_[k - 1];
      if (worker_.lAddHeader) {
        Put(Cell(Row(), worker_.nCol.asInt()), "Value",
            name.isText() && recoder_ && !recoder_->passesThrough() ? Value(std::string(Utf8(name.text(), true)))
                                                                    : name);
      }
      const Value column = Call(sheet_, "Columns", {worker_.nCol});
      const int64_t length = query_->FieldLen(field);
      if (length < kMaxColumnWidth) {
        const int64_t wanted = std::max(static_cast<int64_t>(name.text().size()), length + 2);
        Put(column, "ColumnWidth", Whole(std::min(wanted, kMaxColumnWidth)));
      }
      const std::string type = query_->FieldType(field);
      const Value picture = pictures_.at(k);
      if (type == "N") {
        Put(column, "NumberFormatLocal", CLP2XLNUMPIC(picture));
        Put(column, "HorizontalAlignment", kAlignRight);
      } else if (type == "D") {
        Put(column, "NumberFormat", Value(Lower(picture.isText() ? picture.text() : DateFormat())));
        Put(column, "HorizontalAlignment", kAlignRight);
      } else if (type == "M" || length > kWrappedWidth) {
        Put(column, "ColumnWidth", Whole(kWrappedWidth));
        Put(column, "WrapText", true);
      }
    }
  }

  // `text` in UTF-8 when it `changes`; a byte the connection's set defines no
  // character for becomes U+FFFD and is counted in nSubstituted.
  std::string_view Utf8(const std::string& text, bool changes) {
    if (!changes) return text;
    const ConversionLoss loss = recoder_->convert(text, converted_);
    if (loss.count > 0) {
      recoder_->count(loss);
      worker_.nSubstituted = Whole(static_cast<int64_t>(recoder_->substituted()));
    }
    return converted_;
  }

  // A medium continuous line under the cells of `row` from column 1 on.
  void Underline(int64_t row, int64_t lastColumn) {
    Call(Call(sheet_, "Range", {Cell(row, 1), Cell(row, lastColumn)}), "Select");
    const Value border = Call(Call(worker_.oExcel, "Selection"), "Borders", {kEdgeBottom});
    Put(border, "LineStyle", kLineContinuous);
    Put(border, "Weight", kWeightMedium);
  }

  // Steps 7 and 8: the rows from the current one to the end, pasted block by
  // block, each block at the first row not yet pasted.
  void CopyRows() {
    const std::string decimalSeparator = GETDECIMALSEP().text();
    std::vector<RowEntry> entries;
    if (!query_->Eof()) {
      for (const Value& name : names_) {
        const Value key = Value("_") + name;  // the wrong-kind error of "+" for a name that is no text
        entries.emplace_back(key.isText() ? key.text() : std::string());
      }
    }
    int64_t blockRow = Row();
    while (!query_->Eof()) {
      // hRow is taken once per row: a load started from a callback may
      // replace it.
      const Value row = query_->hRow;
      for (size_t k = 1; k <= names_.size(); ++k) {
        worker_.nCol = Whole(static_cast<int64_t>(k));
        const Value& value = entries[k - 1].read(row);
        // A text is its own sheet text: it goes into the block without a copy.
        if (value.isText()) {
          const Value& field = fields_[k - 1];
          AppendField(buffer_, Utf8(value.text(), recoder_ && recoder_->converts(static_cast<size_t>(field.asInt()))));
          continue;
        }
        const Value text = worker_.SheetText(value, fields_[k - 1], decimalSeparator);
        // Joining a value that is no text is the wrong-kind error of "+".
        if (!text.isText()) static_cast<void>(text + Value("\t"));
        AppendField(buffer_, text.text());
      }
      buffer_ += "\r\n";
      worker_.nRow = Whole(Row() + 1);
      if (buffer_.size() > kBlockLength) {
        Transfer(blockRow);
        blockRow = Row();
      }
      if (main_->bOnRow.isCallback()) main_->bOnRow.call({Whole(query_->RecNo()), self_});
      worker_.nCol = Whole(0);
      query_->Skip();
    }
    // A rest of only blanks, tabs and line ends is not pasted.
    if (!IsEmptyText(buffer_)) Transfer(blockRow);
  }

  // The buffer onto the clipboard, pasted at (row, 1), the clipboard emptied
  // again.
  void Transfer(int64_t row) {
    OpenClipboard();
    EmptyClipboard();
    SetClipboardData(Value(buffer_));
    CloseClipboard();
    clipboardOpen_ = false;
    Call(Cell(row, 1), "Select");
    Call(sheet_, "Paste");
    OpenClipboard();
    EmptyClipboard();
    CloseClipboard();
    buffer_.clear();
  }

  // Step 9: a bold row under the data summing each "N" column from the first
  // data row (row 1 without a header) to the last. Without data rows there is
  // nothing to sum: a formula there would take in the header or a row above
  // the sheet.
  void Totals() {
    if (!worker_.lMakeTotals || Row() <= firstDataRow_) return;
    worker_.nCol = Whole(0);
    Put(Call(Call(sheet_, "Rows", {worker_.nRow}), "Font"), "Bold", true);
    Underline(Row() - 1, static_cast<int64_t>(names_.size()));
    for (size_t k = 1; k <= names_.size(); ++k) {
      worker_.nCol = Whole(static_cast<int64_t>(k));
      if (query_->FieldType(fields_[k - 1]) != "N") continue;
      const int64_t column = worker_.nCol.asInt();
      const Value address = Call(Call(sheet_, "Range", {Cell(firstDataRow_, column), Cell(Row() - 1, column)}),
                                 "Address", {false, false});
      Put(Cell(Row(), column), "FormulaLocal", Value("=") + worker_.cxlSum + address + Value(")"));
    }
  }

  TQuellarToExcel& worker_;
  const std::shared_ptr<TQuellarExport> main_;  // held: a callback may drop the caller's references
  const std::shared_ptr<TQuellarQry> query_;
  const Value self_;
  Value book_;  // NIL until the workbook is added
  Value sheet_;
  std::vector<Value> names_;
  Value pictures_;
  std::vector<Value> fields_;                                // per column, the field position of its descriptor
  std::unique_ptr<exporting::detail::TextRecoder> recoder_;  // null: a connection set that cannot be converted
  std::string converted_;
  std::string buffer_;
  bool clipboardOpen_ = false;
  int64_t firstDataRow_ = 0;
};

Value TQuellarToExcel::Export() {
  const std::shared_ptr<TQuellarExport> main = oMain.lock();
  if (!main) return Value();
  const std::shared_ptr<TQuellarQry> query = main->oQuery.as<TQuellarQry>();
  if (!query) {
    RaiseMessageNotFound(Upper(main->oQuery.isObject() ? main->oQuery.object()->className() : "NIL") + ": ",
                         "aStructure");
    return Value();
  }
  nRow = Whole(1);
  nCol = Whole(0);
  Run run(*this, main, query);
  if (!oExcel.isObject()) {
    // No application to call: reported as a call on one that has gone.
    run.Fail(platform::automation::ResultText(platform::automation::Result::kServerUnavailable));
    return Value();
  }
  const std::optional<ErrorRecord> failure = RunGuarded([&] { run.Steps(); });
  // Read before the cleanup calls replace it.
  const std::string automationText = platform::automation::LastErrorText();
  run.CloseClipboardIfOpen();
  if (!failure) {
    run.Finish();
  } else {
    run.Fail(failure->subsystem == kSpreadsheetSubsystem ? failure->description : automationText);
  }
  return Value();
}

}  // namespace quellar
