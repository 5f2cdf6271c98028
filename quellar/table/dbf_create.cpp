#include "quellar/table/dbf_create.h"

#include <span>
#include <string>

#include "quellar/table/dbf_header.h"
#include "quellar/table/detail/exit_path.h"
#include "quellar/table/exit_path.h"
#include "quellar/table/file_names.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/table_errors.h"
#include "quellar/table/table_layout.h"

namespace quellar::table {
namespace {

// Creates `path`, or replaces or empties the file there, and writes its first
// bytes while holding it. Nothing is replaced or emptied while another holder
// has the file.
bool CreateFile(const std::string& path, std::span<const char> bytes, TableError createError) {
  const FileSizeSignalIgnored fileSizeLimitAsError;
  for (;;) {
    FileSink::Result opened = FileSink::Open(path, FileSink::Mode::kCreate);
    if (!opened.file) {
      if (RaiseTableError(createError, path, opened.osCode) == ErrorAction::kRetry) continue;
      return false;
    }
    bool emptied = false;
    bool written = false;
    {
      // A signal must not end the process between emptying and writing.
      detail::SignalDeferral deferral;
      // A file of an earlier run is replaced by a new one where it can be
      // (its bytes are then freed while the caller goes on), else emptied.
      if (opened.file->size() > 0 && opened.file->replaceWith(path, bytes)) {
        emptied = written = true;
      } else {
        emptied = opened.file->truncate(0);
        written = emptied && opened.file->writeAt(0, bytes);
      }
    }
    const int osCode = opened.file->error();
    opened.file.reset();  // released before the handler is asked
    if (!emptied) {
      if (RaiseTableError(createError, path, osCode) == ErrorAction::kRetry) continue;
      return false;
    }
    if (!written) {
      RaiseTableError(TableError::kWrite, path, osCode);
      return false;
    }
    return true;
  }
}

}  // namespace

bool CreateTable(std::string_view fileName, const Value& structure, std::string_view driver, uint8_t codePage) {
  if (!IsKnownDriver(driver)) {
    RaiseTableError(TableError::kUnknownDriver, std::string(driver));
    return false;
  }
  const std::string file = TableFileName(fileName);
  LayoutResult result = LayoutFromStructure(structure, file);
  if (!result.layout) {
    if (result.error) RaiseError(*result.error);
    return false;
  }
  TableLayout& layout = *result.layout;
  layout.codePage = codePage;
  if (!CreateFile(file, EncodeNewTable(layout, Date::Today()), TableError::kCreateTable)) return false;
  return !layout.hasMemo || CreateFile(MemoFileName(file), MemoFile::EncodeHeader(1), TableError::kCreateMemo);
}

}  // namespace quellar::table
