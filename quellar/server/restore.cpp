// Restore: replays a dump written by Backup, line by line, running the lines
// that hold the statements a dump writes and skipping markers and comments.
// A dump's settings line sets the session it was written for until the end.
// The file is read twice, in pieces: once to check it whole and count its
// lines, once to run them.
#include <algorithm>
#include <optional>
#include <string_view>

#include "quellar/client/client.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_check.h"
#include "quellar/server/detail/backup_dump_reader.h"
#include "quellar/server/detail/backup_file.h"
#include "quellar/server/detail/backup_insert_chunks.h"
#include "quellar/server/detail/backup_lines.h"
#include "quellar/server/detail/backup_session.h"
#include "quellar/server/detail/one_session.h"
#include "quellar/server/server.h"

namespace quellar {

using namespace server::detail;

namespace {

// The longest statement that the smallest packet limit a server can be
// given (1024) still takes; no shorter one needs the limit asked.
constexpr size_t kAlwaysTaken = 1022;
// A line is read in pieces of this size; an insert line longer than one is
// cut into statements as it is read, of at most kLargestStatement bytes (or
// the server's limit when that is lower), so that its table is never held
// whole.
constexpr size_t kPiece = size_t{1} << 20;
constexpr size_t kLargestStatement = size_t{8} << 20;
constexpr std::string_view kBegin = "** BEGIN ";
constexpr std::string_view kCreateDatabase = "CREATE DATABASE IF NOT EXISTS ";

// The database a creation line names: its backquoted name read back whole,
// or, in a dump written before names were quoted, the rest of the line.
std::string DatabaseName(std::string_view text) {
  if (text.size() < 2 || text.front() != '`' || text.back() != '`') return std::string(text);
  std::string name;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    name += text[i];
    if (text[i] == '`') ++i;  // a doubled backquote stands for one
  }
  return name;
}

// Every statement and marker of a dump begins its line, so the kinds are
// told by how a line begins: a text value that merely holds such words (an
// insert line carries the table's data) cannot make a line run as something
// else or select another database.
bool Begins(std::string_view line, std::string_view kind) { return line.substr(0, kind.size()) == kind; }

bool RunsAsStatement(std::string_view line) {
  for (std::string_view kind : {"DROP TABLE", "CREATE TABLE", "LOCK TABLES", "INSERT INTO", "UNLOCK TABLES"})
    if (Begins(line, kind)) return true;
  return false;
}

// The longest statement the server takes on this connection, none when the
// limit cannot be read. Its packet holds the command byte and the statement,
// and the server refuses a packet as long as max_allowed_packet or longer.
std::optional<size_t> StatementLimit(TQuellarSrv& srv) {
  auto query = srv.Query("SELECT @@max_allowed_packet");
  RawRow row = RawRowAt(query->hResult, 0);
  std::optional<size_t> limit;
  if (row && !row[0].isNull()) {
    int64_t packet = Number::FromText(row[0].bytes()).asInt();
    if (packet > 2) limit = static_cast<size_t>(packet - 2);
  }
  query->End();
  return limit;
}

// What a first reading of the dump finds, before anything runs: what is
// missing ("" when it is whole) and its number of lines.
struct Survey {
  std::string damage;
  size_t lines = 0;
};

// Markers need only their first bytes.
Survey SurveyDump(const std::string& file) {
  DumpReader reader(file);
  if (!reader.ok()) return {"it cannot be read", 0};
  DumpCheck check;
  size_t lines = 0;
  std::string head;
  for (DumpReader::Piece piece = DumpReader::Piece::kLineEnd; piece != DumpReader::Piece::kFileEnd; ++lines) {
    head.clear();
    piece = reader.read(head, 256);
    if (piece == DumpReader::Piece::kMore) piece = reader.skip();
    check.line(head);
  }
  return {check.damage(), lines};
}

}  // namespace

bool TQuellarSrv::Restore(const Value& fileName, Value* stop) {
  Value ownStop(false);
  Value& stopFlag = stop != nullptr ? *stop : ownStop;
  if (!stopFlag.isLogical()) stopFlag = Value(false);
  const auto stopped = [&] { return stopFlag.isLogical() && stopFlag.logical(); };
  const std::string& file = fileName.text();
  nRestoreErrors = 0;
  if (!FileExists(file)) {
    RaiseInternal(kErrFileExists);
    return false;
  }
  const Survey survey = SurveyDump(file);
  if (!survey.damage.empty()) {
    RaiseInternal(kErrDumpDamaged, Value(file + ": " + survey.damage));
    return false;
  }
  if (bOnRestore.isCallback()) bOnRestore.call({Value(1)});
  // The statements after the settings line run in its session: a lost
  // connection ends the restore with its one report and sends nothing more,
  // never going on in a reopened session under other settings. A statement
  // the server refuses is reported and counted, and the restore goes on.
  OneSession session(*this);
  bool lost = false;
  // Every statement of the dump goes through here, so that its failures are counted.
  const auto run = [&](const std::string& statement) {
    if (lost) return;
    if (!SqlQuery(statement)) ++nRestoreErrors;
    lost = session.lost();
  };

  DumpReader reader(file);
  const Value lineCount(static_cast<long long>(survey.lines));
  std::string table, text, piece;
  std::optional<std::optional<size_t>> limit;  // asked when a statement first could exceed it
  std::string callerSession;                   // set back at the end when the dump changed it
  bool fileEnded = false;
  for (size_t index = 0; index < survey.lines && !fileEnded && !stopped() && !lost; ++index) {
    if (bOnRestore.isCallback())
      bOnRestore.call({Value(3), Value(table), lineCount, Value(static_cast<long long>(index + 1))});
    text.clear();
    DumpReader::Piece read = reader.read(text, kPiece);
    if (read == DumpReader::Piece::kMore && Begins(text, "INSERT INTO")) {
      if (!limit) limit = StatementLimit(*this);
      lost = session.lost();
      if (lost) break;
      InsertChunker chunks(std::min(limit->value_or(kLargestStatement), kLargestStatement), run);
      chunks.feed(text);
      while (read == DumpReader::Piece::kMore && !lost) {
        piece.clear();
        read = reader.read(piece, kPiece);
        chunks.feed(piece);
      }
      chunks.finish();
      fileEnded = read == DumpReader::Piece::kFileEnd;
      continue;
    }
    while (read == DumpReader::Piece::kMore) read = reader.read(text, kPiece);
    fileEnded = read == DumpReader::Piece::kFileEnd;
    std::string_view line = text;
    if (IsSessionLine(line)) {
      if (callerSession.empty()) callerSession = SessionNow(*this);
      lost = session.lost();
      run(std::string(line));
      continue;
    }
    if (Begins(line, "** BEGIN")) table = NameFromMarker(line.substr(std::min(line.size(), kBegin.size())));
    if (!line.empty() && line.back() == ';') line.remove_suffix(1);
    std::optional<std::string> unwrapped = Unwrapped(line);
    if (unwrapped) line = *unwrapped;
    if (Begins(line, kCreateDatabase)) {
      run(std::string(line));
      if (lost) break;
      if (!SelectDB(Value(DatabaseName(line.substr(kCreateDatabase.size()))))) ++nRestoreErrors;
      lost = session.lost();
      continue;
    }
    if (!RunsAsStatement(line)) continue;
    if (line.size() > kAlwaysTaken && Begins(line, "INSERT INTO")) {
      if (!limit) limit = StatementLimit(*this);
      lost = session.lost();
      if (lost) break;
      if (*limit) {
        ForEachInsertChunk(line, **limit, run);
        continue;
      }
    }
    run(std::string(line));
  }

  if (!lost) PutSessionBack(*this, callerSession);
  lost = session.lost();
  session.end();
  if (lost) return false;
  if (bOnRestore.isCallback()) bOnRestore.call({Value(stopped() ? 0 : 4)});
  return !stopped();
}

}  // namespace quellar
