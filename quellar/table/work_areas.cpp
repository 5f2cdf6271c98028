#include "quellar/table/work_areas.h"

#include <tuple>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/table/dbf_open.h"
#include "quellar/table/dbf_writer.h"
#include "quellar/table/detail/exit_path.h"
#include "quellar/table/file_names.h"
#include "quellar/table/table_errors.h"

namespace quellar::table {
namespace {

struct OpenTable {
  std::string alias;
  std::string fileName;
  std::unique_ptr<DbfWriter> writer;
};

// Changed only under a SignalDeferral, so that the signal handler, which
// walks it, never finds it half changed.
struct Registry {
  int current = 1;
  std::map<int, OpenTable> areas;
  // The entry of the current area, which every record and field step needs;
  // Track keeps it with every change of the other two.
  OpenTable* inCurrent = nullptr;
};

Registry& Areas() {
  static Registry registry;
  return registry;
}

void Track() {
  Registry& registry = Areas();
  auto found = registry.areas.find(registry.current);
  registry.inCurrent = found != registry.areas.end() ? &found->second : nullptr;
}

// The table of an area, when one is open there.
OpenTable* TableIn(int area) {
  auto found = Areas().areas.find(area);
  return found != Areas().areas.end() && found->second.writer->isOpen() ? &found->second : nullptr;
}

// The table of the current area, when one is open there.
OpenTable* CurrentTable() {
  OpenTable* table = Areas().inCurrent;
  return table != nullptr && table->writer->isOpen() ? table : nullptr;
}

struct WriteFailure {
  std::string fileName;
  int osCode;
};

// The file a refused write names (DbfWriter::refusal).
WriteFailure FailureOf(const OpenTable& table) {
  const DbfWriter::Refusal& refusal = table.writer->refusal();
  return {refusal.inMemo ? MemoFileName(table.fileName) : table.fileName, refusal.osCode};
}

// Takes the table out of the area and closes it; a failed write is returned
// for the caller to raise once the registry is whole again.
std::optional<WriteFailure> CloseArea(int area, bool& closed) {
  detail::SignalDeferral deferral;
  auto found = Areas().areas.find(area);
  closed = found != Areas().areas.end() && found->second.writer->isOpen();
  if (found == Areas().areas.end()) return std::nullopt;
  OpenTable table = std::move(found->second);
  Areas().areas.erase(found);
  Track();
  const bool written = table.writer->close(Date::Today());
  // Only once the table is closed: until then a signal must find the handlers.
  if (Areas().areas.empty()) detail::DisarmSignals();
  if (written) return std::nullopt;
  return FailureOf(table);
}

bool CloseCurrentArea() {
  bool closed = false;
  if (std::optional<WriteFailure> failure = CloseArea(Areas().current, closed)) {
    RaiseTableError(TableError::kWrite, failure->fileName, failure->osCode);
  }
  return closed;
}

bool AliasInUse(const std::string& alias) {
  for (const auto& [area, table] : Areas().areas) {
    if (table.writer->isOpen() && CaseInsensitiveEquals(table.alias, alias)) return true;
  }
  return false;
}

}  // namespace

int Select(int area) {
  Registry& registry = Areas();
  const int previous = registry.current;
  if (area == 0) {
    area = 1;
    while (TableIn(area) != nullptr) ++area;
  }
  if (area > 0) {
    registry.current = area;
    Track();
  }
  return previous;
}

int CurrentArea() { return Areas().current; }

bool Used() { return CurrentTable() != nullptr; }

bool Open(std::string_view fileName, std::string_view alias, std::string_view driver) {
  if (!IsKnownDriver(driver)) {
    RaiseTableError(TableError::kUnknownDriver, std::string(driver));
    return false;
  }
  CloseCurrentArea();
  const std::string file = TableFileName(fileName);
  const std::string name = alias.empty() ? DefaultAlias(file) : std::string(alias);
  if (AliasInUse(name)) {
    RaiseTableError(TableError::kAliasInUse, name);
    return false;
  }
  std::unique_ptr<DbfWriter> writer = OpenTableFiles(file);
  if (!writer) return false;
  // The handlers are in place before the table is registered, so that no
  // signal can find it open and unguarded.
  detail::ArmExitPath();
  detail::SignalDeferral deferral;
  Areas().areas[Areas().current] = OpenTable{name, file, std::move(writer)};
  Track();
  return true;
}

bool Append() {
  std::optional<WriteFailure> failure;
  {
    detail::SignalDeferral deferral;
    OpenTable* table = CurrentTable();
    if (table == nullptr) return false;
    if (!table->writer->append()) failure = FailureOf(*table);
  }
  if (failure) RaiseTableError(TableError::kWrite, failure->fileName, failure->osCode);
  return true;
}

namespace {

// What a refused store is reported as; no error when it was not refused.
struct Refusal {
  std::optional<TableError> error;
  std::string subject;
  int osCode = 0;
};

Refusal RefusalOf(const OpenTable& table, StoreStatus status, size_t position) {
  switch (status) {
    case StoreStatus::kWrongKind:
      return {TableError::kDataType, table.writer->layout().fields[position - 1].name, 0};
    case StoreStatus::kTooWide:
      return {TableError::kDataWidth, table.writer->layout().fields[position - 1].name, 0};
    case StoreStatus::kMemoWriteFailed:
    case StoreStatus::kMemoFull: {
      // A text lost for a failed write of the table's names the table.
      WriteFailure failure = FailureOf(table);
      return {TableError::kWrite, std::move(failure.fileName), failure.osCode};
    }
    case StoreStatus::kStored:
    case StoreStatus::kNoField:
    case StoreStatus::kLeft:
      break;
  }
  return {};
}

}  // namespace

// Both raise once the table's state is whole again, outside the signal
// deferral.
bool Store(size_t position, const Value& value) {
  Refusal refusal;
  {
    detail::SignalDeferral deferral;
    OpenTable* table = CurrentTable();
    if (table == nullptr) return false;
    const StoreStatus status = table->writer->store(position, value);
    if (status == StoreStatus::kStored) return true;
    refusal = RefusalOf(*table, status, position);
  }
  if (refusal.error) RaiseTableError(*refusal.error, std::move(refusal.subject), refusal.osCode);
  return false;
}

CellsStored StoreCells(size_t first, std::span<const CellBytes> cells) {
  Refusal refusal;
  size_t stored = 0;
  {
    detail::SignalDeferral deferral;
    OpenTable* table = CurrentTable();
    if (table == nullptr) return {cells.size(), false};
    StoreStatus status;
    std::tie(stored, status) = table->writer->storeCells(first, cells);
    if (status == StoreStatus::kStored || status == StoreStatus::kLeft) return {stored, false};
    refusal = RefusalOf(*table, status, first + stored);
  }
  if (refusal.error) RaiseTableError(*refusal.error, std::move(refusal.subject), refusal.osCode);
  return {stored, true};
}

std::string FieldName(size_t position) {
  const OpenTable* table = CurrentTable();
  if (table == nullptr || position < 1 || position > table->writer->layout().fields.size()) return {};
  return table->writer->layout().fields[position - 1].name;
}

bool Close() { return CloseCurrentArea(); }

void CloseAllTables() {
  if (detail::ClosingForSignal()) {
    // Inside a signal's way out: files only, nothing freed, nothing reported.
    // The row being filled is dropped, so the table holds the records
    // written so far and no half-filled one.
    for (auto& [area, table] : Areas().areas) {
      table.writer->close(detail::SignalSafeToday(), DbfWriter::Pending::kDrop);
    }
    return;
  }
  std::vector<WriteFailure> failures;
  std::map<int, OpenTable> closing;
  {
    detail::SignalDeferral deferral;
    closing.swap(Areas().areas);
    Track();
    const Date today = Date::Today();
    for (auto& [area, table] : closing) {
      if (!table.writer->close(today)) failures.push_back(FailureOf(table));
    }
    detail::DisarmSignals();
  }
  for (WriteFailure& failure : failures)
    RaiseTableError(TableError::kWrite, std::move(failure.fileName), failure.osCode);
}

}  // namespace quellar::table
