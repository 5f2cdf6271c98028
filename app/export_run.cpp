// The three callbacks share the start time with the run by reference: the
// start callback writes it and the end callback reads it.
#include "app/export_run.h"

#include <string_view>

#include "app/elapsed_time.h"
#include "app/show_line.h"
#include "core/date.h"
#include "export/export_driver.h"
#include "query/query.h"

namespace quellar::app {
namespace {

// A new line, then the text.
void WriteLine(platform::Console& console, std::string_view text) {
  console.NewLine();
  console.Write(text);
}

}  // namespace

void ExportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server) {
  console.Clear();
  const std::shared_ptr<TQuellarQry> query = server->Query("SELECT * FROM clientes");
  const std::shared_ptr<TQuellarExport> exporter = query->Export(Value(kExportDbf), Value("client.dbf"));
  const auto startTime = std::make_shared<Value>();

  exporter->bOnStart = Value::NewCallback([&console, startTime](Args&) {
    WriteLine(console, "Started...");
    console.NewLine();
    *startTime = Value(TimeText());
    return Value();
  });
  // The row number comes second: the DBF worker passes itself first.
  exporter->bOnRow = Value::NewCallback([&console, query](Args& args) {
    ShowLine(console, Arg(args, 1), Value(static_cast<long long>(query->LastRec())));
    return Value();
  });
  exporter->bOnEnd = Value::NewCallback([&console, startTime](Args&) {
    WriteLine(console, "Elapse time: " + ElapsedTime(startTime->text(), TimeText()));
    WriteLine(console, "Finished...");
    return Value();
  });

  exporter->Start();
  console.NewLine();
}

}  // namespace quellar::app
