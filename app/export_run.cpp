// The three callbacks share the start time with the run by reference: the
// start callback writes it and the run reads it for the end lines. Every
// worker calls the callbacks in its own order and with its own arguments, so
// the run takes the row number from the query itself.
#include "app/export_run.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/elapsed_time.h"
#include "app/export_errors.h"
#include "app/show_line.h"
#include "quellar/core/date.h"
#include "quellar/core/error.h"
#include "quellar/export/dbf_export.h"
#include "quellar/export/excel_export.h"
#include "quellar/export/export_driver.h"
#include "quellar/export/text_export.h"
#include "quellar/query/query.h"
#include "quellar/query/row_estimate.h"

namespace quellar::app {
namespace {

// A new line, then the text.
void WriteLine(platform::Console& console, std::string_view text) {
  console.NewLine();
  console.Write(text);
}

Value TypeCode(ExportFormat format) {
  switch (format) {
    case ExportFormat::kText:
      return Value(kExportText);
    case ExportFormat::kWorkbook:
      return Value(kExportSpreadsheet);
    case ExportFormat::kDbf:
      break;
  }
  return Value(kExportDbf);
}

// The worker options the settings name; the others keep the worker's values.
void SetWorkerOptions(const TQuellarExport& exporter, const ExportSettings& settings) {
  if (const auto text = std::dynamic_pointer_cast<TQuellarToText>(exporter.oExport)) {
    if (settings.delimiter) text->cFieldDelimiter = *settings.delimiter;
    if (settings.qualifier) text->cTextQualifer = *settings.qualifier;
    if (settings.header) text->lAddHeader = *settings.header;
    if (settings.encoding && *settings.encoding != 0) text->nCodePage = Value(*settings.encoding);
    if (settings.csv) text->cStyle = Value(kCsvStyle);
  } else if (const auto table = std::dynamic_pointer_cast<TQuellarToDbf>(exporter.oExport)) {
    if (settings.codePage) table->nCodePage = Value(*settings.codePage);
  } else if (const auto book = std::dynamic_pointer_cast<TQuellarToExcel>(exporter.oExport)) {
    if (settings.header) book->lAddHeader = *settings.header;
    if (settings.totals) book->lMakeTotals = *settings.totals;
  }
}

// The characters the worker wrote as substitutes.
long long SubstitutedCount(const TQuellarExport& exporter) {
  if (const auto text = std::dynamic_pointer_cast<TQuellarToText>(exporter.oExport)) return text->nSubstituted.asInt();
  if (const auto table = std::dynamic_pointer_cast<TQuellarToDbf>(exporter.oExport)) {
    return table->nSubstituted.asInt();
  }
  return 0;
}

// The rows the progress line counts to while a forward-only query's rows
// come: the server's estimate, held below what shows as 100.00% until the
// last row, however far the rows run past it.
class StreamProgress {
 public:
  // The cap is the highest row number whose share of the estimate stays
  // below 99.995%, which would show as 100.00.
  explicit StreamProgress(int64_t estimate)
      : estimate_(std::max<int64_t>(estimate, 1)),
        cap_(static_cast<int64_t>((static_cast<__int128>(estimate_) * 19999 + 19999) / 20000) - 1) {}
  int64_t current(int64_t recNo) const { return std::min(recNo, cap_); }
  int64_t total() const { return estimate_; }

 private:
  int64_t estimate_;
  int64_t cap_;
};

}  // namespace

void ExportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server, const ExportSettings& settings) {
  console.Clear();
  // Streamed, the rows are written as they arrive, in the memory of one row
  // whatever their number; their count comes with the last of them, so the
  // progress line runs on the server's estimate until then. A statement the
  // server gives no estimate for (not one SELECT) is stored whole.
  std::optional<int64_t> estimate;
  if (settings.stream.value_or(true)) estimate = EstimatedRows(*server, settings.query);
  const std::shared_ptr<TQuellarQry> query =
      estimate ? server->StreamQuery(settings.query) : server->Query(settings.query);
  const std::optional<StreamProgress> streamed =
      estimate ? std::optional<StreamProgress>(StreamProgress(*estimate)) : std::nullopt;
  if (query->FCount() == 0) {
    // No columns: the statement gave no result set. A failed one has been
    // reported already; one that ran without rows to give would export
    // nothing the user asked for.
    if (server->ErrorNo() == 0) RaiseError(ExportErrorRecord(kExportNoResultSet, settings.query));
    return;
  }
  const std::shared_ptr<TQuellarExport> exporter = query->Export(TypeCode(settings.format), Value(settings.file));
  SetWorkerOptions(*exporter, settings);
  const auto startTime = std::make_shared<Value>();
  const auto ended = std::make_shared<bool>(false);

  exporter->bOnStart = Value::NewCallback([&console, startTime](Args&) {
    WriteLine(console, "Started...");
    console.NewLine();
    *startTime = Value(TimeText());
    return Value();
  });
  const auto progress = std::make_shared<ProgressLine>();
  exporter->bOnRow = Value::NewCallback([&console, query, progress, streamed](Args&) {
    if (streamed && !query->Eof()) {
      progress->Show(console, Value(static_cast<long long>(streamed->current(query->RecNo()))),
                     Value(static_cast<long long>(streamed->total())));
    } else {
      progress->Show(console, Value(static_cast<long long>(query->RecNo())),
                     Value(static_cast<long long>(query->LastRec())));
    }
    return Value();
  });
  // Marks that the worker went through its rows; the end lines wait until
  // Start returns, when the worker has closed or saved its file. A worker
  // stopped before its end does not call it, and no end lines follow. After
  // the last streamed row the count is known, and the line shows 100.00%.
  exporter->bOnEnd = Value::NewCallback([&console, query, progress, streamed, ended](Args&) {
    *ended = true;
    if (streamed && query->LastRec() > 0) {
      progress->Show(console, Value(static_cast<long long>(query->RecNo())),
                     Value(static_cast<long long>(query->LastRec())));
    }
    return Value();
  });

  // A character the file's code page cannot hold is written as a substitute
  // and the run goes on; the first report is kept for the end.
  std::optional<ErrorRecord> firstLoss;
  {
    const ErrorHandler previous = CurrentErrorHandler();
    SetErrorHandler([&firstLoss, &previous](const ErrorRecord& record) {
      if (!record.canSubstitute || record.kind == ErrorKind::kZeroDivision) return previous(record);
      if (!firstLoss) firstLoss = record;
      return ErrorAction::kSubstitute;
    });
    // Restored on every way out, an error that ends the run included.
    struct Restore {
      const ErrorHandler& handler;
      ~Restore() { SetErrorHandler(handler); }
    } restore{previous};
    exporter->Start();
    // Rows a stopped export left unread would keep the connection busy.
    if (streamed) query->End();
  }
  if (*ended) {
    WriteLine(console, "Elapse time: " + ElapsedTime(startTime->text(), TimeText()));
    WriteLine(console, "Finished...");
  }
  console.NewLine();
  if (firstLoss) {
    const std::string loss =
        std::to_string(SubstitutedCount(*exporter)) + " in all; the first: " + ErrorMessageText(*firstLoss);
    if (!settings.substitute) {
      RaiseError(ExportErrorRecord(kExportSubstituted, loss));
    } else {
      console.Write("Characters replaced by a substitute: " + loss);
      console.NewLine();
    }
  }
}

}  // namespace quellar::app
