#include "quellar/import/import_table.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <exception>
#include <optional>

#include "quellar/client/local_infile.h"
#include "quellar/client/raw_row.h"
#include "quellar/core/character_sets.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/import/column_plan.h"
#include "quellar/import/row_text.h"
#include "quellar/query/query.h"
#include "quellar/server/transaction.h"
#include "quellar/table/dbf_reader.h"

namespace quellar {

using importing::detail::ImportColumn;
using importing::detail::RowText;
using importing::detail::ValueKind;

namespace {

constexpr uint64_t kProgressEvery = 1000;
// A text column of type TEXT holds this many bytes.
constexpr uint64_t kTextBytes = 65535;
// The most decimals of a DECIMAL column.
constexpr unsigned kMariaDbScale = 38;
constexpr unsigned kMySqlScale = 30;

// A text as a literal that reads the same under every SQL mode.
std::string TextLiteral(std::string_view text) {
  std::string hex = "CONVERT(X'";
  for (const char c : text) {
    hex += "0123456789ABCDEF"[static_cast<unsigned char>(c) >> 4];
    hex += "0123456789ABCDEF"[static_cast<unsigned char>(c) & 15];
  }
  return hex + "' USING utf8mb4)";
}

// The cells of the first row of a statement's result, none when it failed
// (reported by the server object) or gave no row.
std::optional<std::vector<std::optional<std::string>>> FirstRow(TQuellarSrv& server, const std::string& statement) {
  auto query = server.Query(statement);
  if (!query) return std::nullopt;
  std::optional<std::vector<std::optional<std::string>>> cells;
  // A query without a result (its statement failed) has no row at 0.
  if (const RawRow row = RawRowAt(query->hResult, 0)) {
    cells.emplace();
    for (size_t i = 0; i < row.size(); ++i) {
      cells->push_back(row[i].isNull() ? std::nullopt : std::optional<std::string>(row[i].bytes()));
    }
  }
  query->End();
  return cells;
}

// Every row's first cell.
std::vector<std::string> FirstColumn(TQuellarSrv& server, const std::string& statement) {
  std::vector<std::string> cells;
  auto query = server.Query(statement);
  if (!query) return cells;
  for (uint64_t i = 0;; ++i) {
    const RawRow row = RawRowAt(query->hResult, i);
    if (!row) break;
    cells.emplace_back(row[0].bytes());
  }
  query->End();
  return cells;
}

uint64_t ToNumber(const std::optional<std::string>& text) {
  uint64_t n = 0;
  if (text) std::from_chars(text->data(), text->data() + text->size(), n);
  return n;
}

// The table's default name: the file's base name without its extension,
// in lower case.
std::string DefaultTable(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return Lower(base);
}

// What the connection and the file's header decide for the texts.
struct TextPlan {
  std::unique_ptr<TextConverter> converter;  // null: texts pass as they are
  std::string charset;                       // the connection's set, "" when this library cannot convert into it
  uint8_t maxBytes = 4;                      // the most bytes a character takes in it
  const Encoding* encoding = nullptr;        // the file's texts', when known
  // The bytes a DBF export of these texts gives a character in a C field:
  // in the table's page when it names one, else (as the texts pass) in the
  // page an export takes for the connection's set, or in that set.
  unsigned bytesPerCharacter = 1;
};

std::optional<TextPlan> PlanTexts(TQuellarSrv& server, const std::string& connectionSet, int codePageNumber,
                                  uint8_t driverByte) {
  TextPlan plan;
  const CodePage* page = nullptr;
  if (codePageNumber != 0) {
    page = FindCodePage(codePageNumber);
    if (page == nullptr) {
      server.RaiseInternal(kErrImportCodePage, Value("code page " + std::to_string(codePageNumber)));
      return std::nullopt;
    }
  } else {
    page = CodePageOfDriver(driverByte);
  }
  const CharacterSet* set = FindCharacterSet(connectionSet);
  if (set != nullptr) {
    plan.charset = std::string(set->name);
    plan.maxBytes = set->encoding.maxBytes;
  }
  if (page != nullptr && set != nullptr) {
    plan.converter = TextConverter::Make(page->encoding, set->encoding);
    if (plan.converter && plan.converter->passesThrough()) plan.converter.reset();
    plan.encoding = &page->encoding;
    plan.bytesPerCharacter = page->encoding.maxBytes;
  } else if (set != nullptr) {
    const CodePage* own = FindCodePage(set->codePage);
    plan.encoding = &set->encoding;
    plan.bytesPerCharacter = own != nullptr ? own->encoding.maxBytes : set->encoding.maxBytes;
  }
  return plan;
}

// What the records show of the fields whose types their values decide.
std::optional<importing::detail::TableSurvey> SurveyFields(const std::string& file, const table::DbfReader& reader,
                                                           const importing::detail::TypeRules& rules,
                                                           const TextPlan& texts, const ImportOptions& options) {
  importing::detail::SurveyPlan plan;
  for (size_t i = 0; i < reader.columns().size(); ++i) {
    const table::ReadField& field = *reader.columns()[i];
    plan.measures.push_back(importing::detail::MeasureOf(field, rules));
    if (field.descriptor.type == table::FieldType::kMemo && importing::detail::KindOf(field) == ValueKind::kText) {
      plan.textMemoColumns.push_back(i);
    }
  }
  plan.textRoom = kTextBytes / texts.maxBytes;
  plan.textEncoding = texts.encoding;
  plan.includeDeleted = options.deleted == DeletedRecords::kInclude;
  return importing::detail::SurveyTable(file, plan);
}

// A table made under a temporary name, dropped unless it was renamed.
class TemporaryTable {
 public:
  TemporaryTable(TQuellarSrv& server, std::string name)
      : server_(server), name_(std::move(name)), exceptions_(std::uncaught_exceptions()) {}
  ~TemporaryTable() {
    if (!held_) return;
    if (std::uncaught_exceptions() > exceptions_) {
      // An error is on its way out already; the drop's own failure would
      // only hide it.
      try {
        server_.SqlQuery("DROP TABLE IF EXISTS " + QuotedName(name_));
      } catch (...) {  // NOLINT(bugprone-empty-catch)
      }
      return;
    }
    server_.SqlQuery("DROP TABLE IF EXISTS " + QuotedName(name_));
  }
  TemporaryTable(const TemporaryTable&) = delete;
  TemporaryTable& operator=(const TemporaryTable&) = delete;

  const std::string& name() const { return name_; }
  void create(const std::string& statement) { held_ = server_.SqlQuery(statement); }
  bool held() const { return held_; }
  void release() { held_ = false; }

 private:
  TQuellarSrv& server_;
  std::string name_;
  int exceptions_;
  bool held_ = false;
};

// Reads the records that go to the server, calling the progress callback.
class RecordFeed {
 public:
  RecordFeed(table::DbfReader& reader, const ImportOptions& options) : reader_(reader), options_(options) {}

  /// Moves to the next record that goes; false at the end, after a read
  /// error and when the progress callback stopped the import.
  bool next() {
    while (!stopped_ && reader_.next()) {
      ++read_;
      if (options_.progress && read_ % kProgressEvery == 0 && !options_.progress(read_, reader_.layout().recordCount)) {
        stopped_ = true;
        return false;
      }
      if (reader_.deleted() && options_.deleted == DeletedRecords::kSkip) continue;
      ++sent_;
      return true;
    }
    if (!stopped_ && !reader_.failed() && options_.progress && read_ % kProgressEvery != 0) {
      stopped_ = !options_.progress(read_, reader_.layout().recordCount);
    }
    return false;
  }
  bool stopped() const { return stopped_; }
  uint64_t sent() const { return sent_; }
  table::DbfReader& reader() { return reader_; }
  uint32_t recordNumber() const { return reader_.recordNumber(); }

 private:
  table::DbfReader& reader_;
  const ImportOptions& options_;
  uint64_t read_ = 0;
  uint64_t sent_ = 0;
  bool stopped_ = false;
};

// What went wrong while rows were made.
struct FeedState {
  bool failed = false;           // a value could not be read or converted
  std::exception_ptr exception;  // raised inside the client library's callback, raised again outside it
};

std::string ColumnList(const std::vector<ImportColumn>& columns) {
  std::string list;
  for (const ImportColumn& column : columns) list += (list.empty() ? "" : ",") + QuotedName(column.name);
  return list;
}

// The rows through LOAD DATA LOCAL INFILE, made from the file as the client
// library asks for them. False when the statement failed (reported).
bool LoadRows(TQuellarSrv& server, const std::string& table, const std::string& charset, RowText& rows,
              RecordFeed& feed, FeedState& state) {
  std::string pending;
  size_t sent = 0;
  bool ended = false;
  LocalInfileFeed infile(server.hMysql, [&](char* buffer, size_t room) -> long {
    try {
      if (sent == pending.size()) {
        pending.clear();
        sent = 0;
      }
      while (pending.size() - sent < room && !ended) {
        if (!feed.next()) {
          ended = true;
        } else if (!rows.appendLine(feed.reader(), pending)) {
          // The rows end before this one; the import is undone afterwards.
          state.failed = true;
          ended = true;
          pending.resize(sent);
        }
      }
    } catch (...) {
      // An exception may not pass through the client library: the rows end
      // here, and it is raised again once the statement has returned.
      state.exception = std::current_exception();
      ended = true;
      return 0;
    }
    const size_t n = std::min(room, pending.size() - sent);
    std::copy_n(pending.data() + sent, n, buffer);
    sent += n;
    return static_cast<long>(n);
  });
  // The separators as hex literals, which read the same under every SQL mode.
  const std::string statement = "LOAD DATA LOCAL INFILE 'rows' INTO TABLE " + QuotedName(table) + " CHARACTER SET " +
                                (charset.empty() ? std::string("binary") : charset) +
                                " FIELDS TERMINATED BY X'09' ESCAPED BY X'5C' LINES TERMINATED BY X'0A' (" +
                                ColumnList(rows.columns()) + ")";
  const bool ok = server.SqlQuery(statement);
  if (state.exception) std::rethrow_exception(state.exception);
  return ok;
}

// The rows as multi-row INSERTs, each within the server's packet limit.
// False when a statement failed (reported) or left a warning;
// `firstRowOfLast` is the number of the first row of the last statement.
bool InsertRows(TQuellarSrv& server, const std::string& table, size_t budget, RowText& rows, RecordFeed& feed,
                FeedState& state, uint64_t& firstRowOfLast) {
  // IGNORE turns a refused value into a warning, as LOAD DATA LOCAL does,
  // so that both ways report it alike, with its record; the rows are then
  // undone.
  const std::string head = "INSERT IGNORE INTO " + QuotedName(table) + " (" + ColumnList(rows.columns()) + ") VALUES ";
  std::string statement = head;
  std::string group;
  uint64_t rowsIn = 0;
  while (feed.next()) {
    group.clear();
    if (!rows.appendGroup(feed.reader(), group)) {
      state.failed = true;
      return true;
    }
    if (rowsIn > 0 && statement.size() + 1 + group.size() > budget) {
      firstRowOfLast = feed.sent() - rowsIn;
      if (!server.SqlQuery(statement) || MYSQLWARNINGCOUNT(server.hMysql).asInt() > 0) return false;
      statement = head;
      rowsIn = 0;
    }
    statement += rowsIn > 0 ? "," : "";
    statement += group;
    ++rowsIn;
  }
  if (rowsIn == 0) return true;
  firstRowOfLast = feed.sent() - rowsIn + 1;
  return server.SqlQuery(statement);
}

// The record number of the `row`-th record that went to the server (from 1).
uint32_t RecordOfRow(const std::string& file, const ImportOptions& options, uint64_t row) {
  std::unique_ptr<table::DbfReader> reader = table::DbfReader::Open(file);
  if (!reader) return 0;
  uint64_t counted = 0;
  while (reader->next()) {
    if (reader->deleted() && options.deleted == DeletedRecords::kSkip) continue;
    if (++counted == row) return reader->recordNumber();
  }
  return 0;
}

// The first warning or error the last statement left, as "Level|Message";
// notes (a time's fraction dropped, say) do not count.
std::optional<std::string> FirstRefusal(TQuellarSrv& server) {
  if (MYSQLWARNINGCOUNT(server.hMysql).asInt() == 0) return std::nullopt;
  auto query = server.Query("SHOW WARNINGS");
  std::optional<std::string> refusal;
  for (uint64_t i = 0; query; ++i) {
    const RawRow row = RawRowAt(query->hResult, i);
    if (!row) break;
    if (row[0].bytes() != "Note") {
      refusal = std::string(row[2].bytes());
      break;
    }
  }
  if (query) query->End();
  return refusal;
}

// The row a server's message names ("... at row 17"), 0 when it names none.
uint64_t RowOfMessage(const std::string& message) {
  const size_t at = message.rfind("at row ");
  if (at == std::string::npos) return 0;
  uint64_t row = 0;
  std::from_chars(message.data() + at + 7, message.data() + message.size(), row);
  return row;
}

}  // namespace

ImportResult ImportTable(TQuellarSrv& server, const std::string& file, const ImportOptions& options) {
  ImportResult result;
  std::unique_ptr<table::DbfReader> reader = table::DbfReader::Open(file);
  if (!reader) return result;

  const auto session =
      FirstRow(server, "SELECT @@character_set_client, @@max_allowed_packet, @@local_infile, @@version");
  if (!session || session->size() < 4) return result;
  std::optional<TextPlan> texts =
      PlanTexts(server, session->at(0).value_or(""), options.codePage, reader->layout().languageDriver);
  if (!texts) return result;

  // The columns: names converted like the texts, then made valid and unique.
  std::vector<std::string> fieldNames;
  for (const table::ReadField* field : reader->columns()) {
    std::string name;
    if (texts->converter) {
      texts->converter->Convert(field->descriptor.name, name);
    } else {
      name = field->descriptor.name;
    }
    fieldNames.push_back(std::move(name));
  }
  const std::vector<std::string> names = importing::detail::ColumnNames(fieldNames);
  std::vector<ImportColumn> columns;
  for (size_t i = 0; i < names.size(); ++i)
    columns.push_back({i, names[i], "", importing::detail::KindOf(*reader->columns()[i])});

  const std::string table = options.table.empty() ? DefaultTable(file) : options.table;
  result.table = table;
  const std::string where = "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = " + TextLiteral(table);
  const auto exists = FirstRow(server, "SELECT COUNT(*) FROM information_schema.TABLES WHERE " + where);
  if (!exists || exists->empty()) return result;
  const bool tableExists = ToNumber(exists->at(0)) > 0;
  if (tableExists && options.mode == ImportMode::kRefuse) {
    server.RaiseInternal(kErrImportTableExists, Value(table));
    return result;
  }
  const bool append = tableExists && options.mode == ImportMode::kAppend;

  std::optional<TemporaryTable> temporary;
  std::optional<Transaction> transaction;
  if (append) {
    // Each field into the column of its name; fields without one stay out.
    std::vector<std::string> existing =
        FirstColumn(server, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE " + where);
    std::vector<ImportColumn> matched;
    for (ImportColumn& column : columns) {
      for (const std::string& name : existing) {
        if (Lower(name) == Lower(column.name)) {
          column.name = name;
          matched.push_back(column);
          break;
        }
      }
    }
    if (matched.empty()) {
      server.RaiseInternal(kErrImportNoColumns, Value(table));
      return result;
    }
    columns = std::move(matched);
    transaction.emplace(server);
    if (!transaction->active()) return result;
  } else {
    importing::detail::TypeRules rules;
    rules.bytesPerCharacter = texts->bytesPerCharacter;
    rules.maxScale = session->at(3).value_or("").find("MariaDB") != std::string::npos ? kMariaDbScale : kMySqlScale;
    const std::optional<importing::detail::TableSurvey> survey = SurveyFields(file, *reader, rules, *texts, options);
    if (!survey) return result;
    rules.textMemo = survey->memoTextsFitText ? "TEXT" : "LONGTEXT";
    std::string definition;
    for (ImportColumn& column : columns) {
      column.type = importing::detail::SqlType(*reader->columns()[column.field], survey->columns[column.field], rules);
      definition += (definition.empty() ? "" : ", ") + QuotedName(column.name) + " " + column.type;
    }
    // The temporary name carries the process, so that two imports of one
    // table never share it; a name is at most 64 characters.
    std::string name = "import_" + std::to_string(::getpid()) + "_" + table;
    if (name.size() > 64) name.resize(64);
    temporary.emplace(server, name);
    temporary->create("CREATE TABLE " + QuotedName(name) + " (" + definition + ")" +
                      (texts->charset.empty() ? "" : " DEFAULT CHARSET=" + texts->charset));
    if (!temporary->held()) return result;
  }
  const std::string target = append ? table : temporary->name();

  RowText rows(columns, std::move(texts->converter), texts->charset);
  RecordFeed feed(*reader, options);
  FeedState state;
  const bool localInfile = options.localInfile && ToNumber(session->at(2)) == 1;
  uint64_t firstRow = 1;
  bool sent;
  if (localInfile) {
    sent = LoadRows(server, target, texts->charset, rows, feed, state);
  } else {
    // The packet holds the command byte; a little room stays for the
    // protocol's own bytes.
    const uint64_t packet = ToNumber(session->at(1));
    const size_t budget = packet > 1024 ? static_cast<size_t>(packet - 1024) : 1024;
    sent = InsertRows(server, target, budget, rows, feed, state, firstRow);
  }
  if (!sent && !FirstRefusal(server)) return result;
  if (state.failed) {
    if (!rows.lost().empty()) {
      server.RaiseInternal(kErrImportCharacter,
                           Value("record " + std::to_string(feed.recordNumber()) + ", " + rows.lost()));
    }
    return result;
  }
  if (feed.stopped()) {
    result.stopped = true;
    return result;
  }
  if (const std::optional<std::string> refusal = FirstRefusal(server)) {
    const uint64_t row = RowOfMessage(*refusal);
    const uint32_t record = row > 0 ? RecordOfRow(file, options, firstRow - 1 + row) : 0;
    server.RaiseInternal(kErrImportValue,
                         Value((record > 0 ? "record " + std::to_string(record) + ": " : std::string()) + *refusal));
    return result;
  }

  if (append) {
    if (!transaction->Commit()) return result;
  } else if (tableExists) {
    // Both names change in one statement, so that the table is never missing.
    const std::string old = temporary->name() + "_old";
    if (!server.SqlQuery("RENAME TABLE " + QuotedName(table) + " TO " + QuotedName(old) + ", " +
                         QuotedName(temporary->name()) + " TO " + QuotedName(table))) {
      return result;
    }
    temporary->release();
    server.SqlQuery("DROP TABLE " + QuotedName(old));
  } else {
    if (!server.SqlQuery("RENAME TABLE " + QuotedName(temporary->name()) + " TO " + QuotedName(table))) return result;
    temporary->release();
  }
  result.done = true;
  result.rows = feed.sent();
  result.localInfile = localInfile;
  return result;
}

}  // namespace quellar
