/*
 * Runs one import and shows it on the console: ImportTable does the work and reports back through
 * a callback that redraws the progress line, and its result decides whether the end lines appear.
 */
#include "app/import_run.h"

#include <string_view>

#include "app/elapsed_time.h"
#include "app/show_line.h"
#include "quellar/core/date.h"

namespace quellar::app {
namespace {

// A new line, then the text.
void WriteLine(platform::Console& console, std::string_view text) {
  console.NewLine();
  console.Write(text);
}

}  // namespace

void ImportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server, const ImportSettings& settings) {
  console.Clear();
  WriteLine(console, "Started...");
  console.NewLine();
  const std::string start = TimeText();
  // A copy, because the settings are const and the callback has to be added.
  ImportOptions options = settings.options;
  ProgressLine progress;
  // Holds references to locals, so it must not be called after ImportRun returns.
  options.progress = [&console, &progress](uint64_t read, uint64_t total) {
    progress.Show(console, Value(static_cast<long long>(read)), Value(static_cast<long long>(total)));
    return true;
  };
  const ImportResult result = ImportTable(*server, settings.file, options);
  if (result.done) {
    WriteLine(console, "Elapse time: " + ElapsedTime(start, TimeText()));
    WriteLine(console, "Finished... " + std::to_string(result.rows) + " rows into " + result.table);
  }
  console.NewLine();
}

}  // namespace quellar::app
