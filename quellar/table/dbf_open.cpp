/*
 * Opens a table for appending: its header is decoded first, which tells whether a memo file
 * belongs to it, and the open files then pass to one DbfWriter with the record count and the next
 * free memo block. A failure goes through RaiseTableError, and a retry begins again with the table
 * file, so nothing read in a failed round is used.
 */
#include "quellar/table/dbf_open.h"

#include "quellar/table/dbf_header.h"
#include "quellar/table/file_names.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/memo_file.h"
#include "quellar/table/table_errors.h"

namespace quellar::table {

std::unique_ptr<DbfWriter> OpenTableFiles(const std::string& file) {
  for (;;) {
    FileSink::Result table = FileSink::Open(file, FileSink::Mode::kOpen);
    if (!table.file) {
      if (RaiseTableError(TableError::kOpen, file, table.osCode) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    std::optional<TableFacts> facts = DecodeTable(*table.file);
    if (!facts) {
      // Let go before the handler is asked, so the file is not held while it decides.
      table.file.reset();
      if (RaiseTableError(TableError::kOpen, file) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    if (!facts->layout.hasMemo) {
      return std::make_unique<DbfWriter>(std::move(facts->layout), facts->recordCount, std::move(table.file), nullptr,
                                         0);
    }
    const std::string memoName = MemoFileName(file);
    FileSink::Result memo = FileSink::Open(memoName, FileSink::Mode::kOpen);
    // A memo file that did not open and one whose header cannot be read both end as none here.
    const std::optional<uint32_t> nextFree = memo.file ? MemoFile::ReadNextFreeBlock(*memo.file) : std::nullopt;
    if (!nextFree) {
      // Taken before the resets below, as the sink that knows the code goes away with them.
      const int osCode = memo.file ? memo.file->error() : memo.osCode;
      table.file.reset();
      memo.file.reset();
      if (RaiseTableError(TableError::kOpen, memoName, osCode) == ErrorAction::kRetry) continue;
      return nullptr;
    }
    return std::make_unique<DbfWriter>(std::move(facts->layout), facts->recordCount, std::move(table.file),
                                       std::move(memo.file), *nextFree);
  }
}

}  // namespace quellar::table
