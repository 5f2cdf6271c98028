// Backup: the tables of the current database as a dump of marker lines,
// comments and one-line SQL statements, read under the session settings that
// the dump states and written to its file as it grows.
#include "quellar/client/client.h"
#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_check.h"
#include "quellar/server/detail/backup_file.h"
#include "quellar/server/detail/backup_interrupter.h"
#include "quellar/server/detail/backup_lines.h"
#include "quellar/server/detail/backup_rows.h"
#include "quellar/server/detail/backup_session.h"
#include "quellar/server/detail/backup_snapshot.h"
#include "quellar/server/detail/backup_values.h"
#include "quellar/server/detail/one_session.h"
#include "quellar/server/server.h"

namespace quellar {

using namespace server::detail;

namespace {

constexpr const char* kEol = "\r\n";
// The rows between two progress calls, at which the stop flag is looked at.
constexpr int64_t kDefaultPageSize = 500;
const std::string kDefaultHeader = std::string(kDumpHeaderLine) + "\r\n" + std::string(33, '-') + "\r\n";

void Notify(const Value& callback, Args args) {
  if (callback.isCallback()) callback.call(std::move(args));
}

// SHOW CREATE TABLE's text without its layout: the line feeds outside
// quoted names and texts. One before a blank or a closing parenthesis goes
// (the layout's indents and its last line); one before anything else, which
// only an expression the user wrote holds, becomes a blank so that the words
// on either side stay apart. Line breaks inside names stay, for OneLine.
std::string WithoutLayout(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char quote = 0;  // the quote of the name or text being read, 0 outside
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == '\\' && quote != '`' && i + 1 < text.size()) {
        out += c;
        c = text[++i];
      } else if (c == quote) {
        quote = 0;  // a doubled quote leaves and enters again
      }
    } else if (c == '`' || c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\n') {
      char next = i + 1 < text.size() ? text[i + 1] : ' ';
      if (next != ' ' && next != ')') out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

// The table's creation statement on one line, with the backquotes that keep
// names like order or key usable. The cell is read raw: the field reading
// would pad it.
std::string CreationLine(TQuellarSrv& srv, const std::string& table) {
  auto query = srv.Query("SHOW CREATE TABLE " + QuotedName(table));
  RawRow row = RawRowAt(query->hResult, 0);
  std::string line = row ? WithoutLayout(row[1].bytes()) : "";
  query->End();
  return OneLine(AllTrim(line));
}

}  // namespace

bool TQuellarSrv::Backup(const Value& tables, const Value& fileName, const Value& structure, const Value& overwrite,
                         const Value& pageSize, const Value& header, const Value& footer, Value* stop) {
  Value ownStop(false);
  Value& stopFlag = stop != nullptr ? *stop : ownStop;
  if (!stopFlag.isLogical()) stopFlag = Value(false);
  const std::string& file = fileName.text();
  const bool withStructure = structure.isLogical() && structure.logical();
  const int64_t page = pageSize.isNil() ? kDefaultPageSize : pageSize.asInt();

  if (cDBName.empty()) {
    RaiseInternal(kErrNoDatabase);
    return false;
  }
  if (FileExists(file) && !(overwrite.isLogical() && overwrite.logical())) {
    RaiseInternal(kErrFileExists);
    return false;
  }
  // A copy: callbacks may change the caller's list while the backup runs.
  const std::vector<Value> names = tables.isArray() ? tables.array()->items : std::vector<Value>();
  if (names.empty()) {
    RaiseInternal(kErrEmptyTableList);
    return false;
  }
  // A page size below 1 would call for progress before every row and after none.
  if (page < 1) {
    RaiseInternal(kErrPageSize, Value("page size " + std::to_string(page)));
    return false;
  }

  Notify(bOnBackUp, {Value(1)});
  // The dump is read in one session, under its settings line and each
  // table's snapshot: a lost connection is reported, never reopened (a new
  // session would read the rest outside both), and the first failure
  // reported while the backup runs ends it, the dump unwritten.
  OneSession session(*this);
  const auto failed = [&] { return session.failed(); };
  TableHold hold = TableHold::kNone;
  std::string callerSession;
  // After a failure on a connection that still answers, the table's hold
  // ends and the caller's settings come back; a lost one is sent nothing more.
  const auto abandon = [&] {
    if (!session.lost()) {
      ReleaseTable(*this, hold);
      PutSessionBack(*this, callerSession);
    }
    session.end();
    return false;
  };

  // Everything is read and written under the settings the dump states.
  callerSession = SessionNow(*this);
  if (failed() || !SqlQuery(std::string(kDumpSession))) return abandon();
  DumpFile out(file);
  std::string& dump = out.text();  // what is not yet written; out.flush() writes it once it has grown
  dump = (header.isNil() ? kDefaultHeader : header.text()) + kEol + std::string(kDumpSession) + kEol;
  for (const Value& name : names) dump += "** Table: " + MarkerName(name.text()) + kEol;
  dump += std::string(kEol) + kEol;
  if (withStructure)
    dump += "** Create database **\r\n" + OneLine("CREATE DATABASE IF NOT EXISTS " + QuotedName(cDBName)) + kEol + kEol;

  // A stop part-way through a table interrupts its statement through a
  // second connection to this one's server, which needs this one's id.
  const StreamInterrupter interrupter(*this);
  if (failed()) return abandon();
  const Value count(static_cast<long long>(names.size()));
  for (size_t index = 0; index < names.size(); ++index) {
    if (Stopped(stopFlag)) break;
    const std::string table = Q_LOWERCASE(names[index].text());
    const std::string quoted = QuotedName(table);
    Notify(bOnBackUp, {Value(2), Value(table), count, Value(static_cast<long long>(index + 1))});

    hold = HoldTable(*this, table);
    if (failed()) return abandon();
    const std::string marked = MarkerName(table);
    dump += "** BEGIN " + marked + kEol;
    if (withStructure) {
      dump += OneLine("DROP TABLE IF EXISTS " + quoted) + kEol + CreationLine(*this, table) + kEol;
      if (failed()) return abandon();
    }
    const RowPlan plan = PlanRows(*this, table, failed);
    if (failed()) return abandon();
    // The insert line is written as the rows are read; one whose names hold
    // a line break is written in the hexadecimal form of OneLine, piece by piece.
    bool wrapped = false;
    const auto beginRows = [&](std::string_view columns) {
      dump += std::string(kEol) + kEol + "--" + kEol + "-- Dumping data for table " + marked + kEol + "--" + kEol +
              kEol + kEol + OneLine("LOCK TABLES " + quoted + " WRITE") + ";" + kEol;
      const std::string head = "INSERT INTO " + quoted + " (" + std::string(columns) + ") VALUES ";
      wrapped = HoldsLineBreak(head);
      if (wrapped) {
        dump += kWrappedBegin;
        AppendHex(dump, head);
      } else {
        dump += head;
      }
    };
    const auto writeGroups = [&](std::string_view groups) {
      if (wrapped) {
        AppendHex(dump, groups);
      } else {
        dump += groups;
      }
      out.flush();
    };
    const auto goOn = [&](int64_t read) {
      Notify(bOnBackUp, {Value(5), Value(table), Value(static_cast<long long>(read))});
      return !failed() && !Stopped(stopFlag);
    };
    // A stop asked for before the rows are read leaves them unread.
    const int64_t rows =
        Stopped(stopFlag) ? 0 : AppendRows(*this, plan, page, interrupter, {beginRows, writeGroups, goOn});
    if (failed()) return abandon();
    ReleaseTable(*this, hold);
    hold = TableHold::kNone;
    if (failed()) return abandon();
    if (rows > 0) dump += std::string(wrapped ? kWrappedEnd : "") + kEol;
    dump += std::string(kEol) + "UNLOCK TABLES" + kEol + kEol + "** END " + marked + kEol + kEol + kEol;
  }

  PutSessionBack(*this, callerSession);
  session.end();
  if (failed()) return false;
  if (Stopped(stopFlag)) {
    Notify(bOnBackUp, {Value(0)});
    return true;
  }
  dump += IsEmptyText(footer.text()) ? "-- Dump completed on " + Date::Today().display() + " " + TimeText() + kEol
                                     : footer.text();
  Notify(bOnBackUp, {Value(3), Value(file)});
  if (std::string reason = out.finish(); !reason.empty()) RaiseInternal(kErrDumpWrite, Value(file + ": " + reason));
  return false;
}

}  // namespace quellar
