// TQuellarSrv: one connection to a MySQL server, its statements, the registry
// of the query objects made on it, and the one error path of the library.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "quellar/core/object.h"
#include "quellar/core/value.h"
#include "quellar/server/masked_statement.h"

namespace quellar {
class TQuellarQry;
}  // namespace quellar

namespace quellar {

/// Internal error codes of the library, with the condition that raises each.
enum InternalError : int {
  kErrSelectDbEmpty = 9000,         ///< SelectDB with an empty database name
  kErrStructureShort = 9001,        ///< table structure entry with fewer than 6 elements
  kErrStructureNotNull = 9002,      ///< not-null element neither none nor a logical
  kErrPrimaryKeyMissing = 9003,     ///< CreateTable: primary-key column not in the structure
  kErrUniqueKeyMissing = 9004,      ///< CreateTable: unique-key column not in the structure
  kErrAutoIncrementMissing = 9005,  ///< CreateTable: auto-increment column not in the structure
  kErrEmptyStatement = 9006,        ///< SqlQuery with an empty statement
  kErrEmptyLists = 9007,            ///< Insert/Update with empty field or value lists
  kErrEmptyTable = 9008,            ///< Insert/Update with an empty table name
  kErrListLengths = 9009,           ///< Insert/Update with lists of different lengths
  kErrFieldPosition = 9011,         ///< field name asked by an out-of-range position
  kErrFieldName = 9012,             ///< field position asked for a name that is no field
  kErrFieldRead = 9013,             ///< field read for a name or position that is no field
  kErrNoResult = 9014,              ///< row positioning while the query holds no result
  kErrBlankRowTables = 9015,        ///< blank row on a query over more than one table
  kErrSaveTables = 9016,            ///< save on a query over more than one table
  kErrNoDatabase = 9018,            ///< Backup/GetAutoIncrement with no database selected
  kErrNotAQuery = 9019,             ///< GetRowsFromQry given something that is no query
  kErrFileExists = 9020,            ///< Backup target exists / Restore file missing
  kErrEmptyTableList = 9021,        ///< Backup with an empty table list
  kErrDeleteTables = 9022,          ///< delete on a query over more than one table
  kErrEmptyMultiQuery = 9024,       ///< MultiQuery with an empty statement list
  kErrMultiQueryFailed = 9025,      ///< MultiQuery rolled back; extra text: the statement
  kErrFieldKind = 9026,             ///< field write with a value of another kind
  kErrExportFileName = 9027,        ///< export created with an empty file name
  kErrSpreadsheetStart = 9028,      ///< spreadsheet application cannot be started
  kErrSpreadsheetExport = 9029,     ///< any error during a spreadsheet export
  kErrPageSize = 9030,              ///< Backup with a page size below 1; extra text: the size
  kErrDumpWrite = 9031,             ///< Backup: the dump file cannot be written; extra text: name and reason
  kErrRowNotFound = 9032,           ///< Save/Delete: the UPDATE or DELETE found no row; extra text names the table
  kErrDumpDamaged = 9033,           ///< Restore: the dump is not whole; extra text: name and what is missing
  kErrStatementNotHeld =
      9034,  ///< clause change on a statement the clause model cannot hold; extra text: the statement
  /// Get<T> of a field whose type letter T does not take (extra text: the
  /// name), or of a value that T cannot hold (extra text: "name: value does
  /// not fit in type")
  kErrFieldTypedRead = 9035,
  kErrTransactionGuard = 9036,   ///< Transaction::Commit of a guard that has ended or holds an open inner one
  kErrRowNotUnique = 9037,       ///< Save/Delete: the condition holds for rows that differ; extra text names the table
  kErrImportTableExists = 9040,  ///< Import into a table that exists, refused by its mode; extra text: the table
  kErrImportValue = 9041,        ///< Import: a column refused a value; extra text: the record and the server's words
  kErrImportCharacter =
      9042,  ///< Import: a character the connection's set cannot hold; extra text: record, field, character
  kErrImportCodePage = 9043,  ///< Import with a code page this library does not know; extra text: its number
  kErrImportNoColumns =
      9044,  ///< Import into an existing table none of whose columns a field names; extra text: the table
  /// A move, search, paging or write-back that a forward-only query cannot
  /// make (extra text: the operation and why), or rows of one lost with
  /// its stream
  kErrForwardOnly = 9045,
};

class Transaction;
namespace server::detail {
class OneSession;
}  // namespace server::detail

class TQuellarSrv : public Object {
 public:
  // Members, in declaration order. nQueryId is shared by the whole process.
  static Value nQueryId;
  Value bOnError;
  Value bOnBackUp;
  Value bOnRestore;
  Value bOnMultiQry;
  Value bDebug;  ///< called with (statement, calling operation, source line)
  std::string cDBName;
  std::string cPassword;
  std::string cHost;
  std::string cUser;
  std::string cBuild = "01-Aug-10 12:39:19 PM";
  Value hMysql = Value(0);
  bool lReConnect = false;
  Value Cargo;
  bool lError = false;
  Value nFlags;
  int nInternalError = 0;
  Value nPort;
  Value aQueries = Value::NewArray();
  /// Connection options (character set, socket, TLS, timeouts: see
  /// MYSQLCONNECT), NIL for none; New stores them and every Connect,
  /// ReConnect among them, passes them on.
  Value hOptions;
  /// The statements of the dump that failed during the last Restore (each
  /// also reported); 0 after a clean one and after a refusal.
  int nRestoreErrors = 0;

  /// Connects at once; a failed connection is reported and the object ended.
  /// `options` is a hash of connection options (MYSQLCONNECT lists them); an
  /// option the client layer does not take fails the connection (2994).
  static std::shared_ptr<TQuellarSrv> New(const Value& host, const Value& user, const Value& password,
                                          const Value& port = {}, const Value& flags = {}, const Value& dbName = {},
                                          const Value& onError = {}, const Value& options = {});
  /// Starts the embedded server with the options and groups and connects to it.
  static std::shared_ptr<TQuellarSrv> Embedded(const Value& dbName, const Value& options = {}, const Value& groups = {},
                                               const Value& onError = {});
  ~TQuellarSrv() override;

  /// Each omitted argument comes from its member; returns the client handle.
  Value Connect(const Value& host = {}, const Value& user = {}, const Value& password = {}, const Value& port = {},
                const Value& flags = {}, const Value& dbName = {});
  void ReConnect();
  void End();
  /// True while the object holds a connection (hMysql is a handle, not 0):
  /// after a failed connection and after End it is false.
  bool Connected() const { return hMysql.asInt() != 0; }
  bool Ping();
  /// The error path: reports through bOnError or QUELLAR_DEFERROR. A dropped
  /// connection (2006, 2013, or 2026 with the TLS layer's "unexpected eof")
  /// is reopened first when lReConnect is set and no transaction of this
  /// object is open, and reported all the same: the operation that met it
  /// has not done its work. Until the report returns, ErrorTxt gives the
  /// dropped connection's message.
  void CheckError(const Value& errorNo = {}, const Value& extra = {});
  int ErrorNo();
  std::string ErrorTxt();
  /// Sends a statement; bDebug receives it with the calling operation's name
  /// and line. Every result the statement answers with (a SELECT's, a
  /// CALL's, each of a multi-statement text) is read and freed, so the
  /// connection is ready for the next statement; a statement of a
  /// multi-statement text that fails is reported, and the result is false.
  bool SqlQuery(const std::string& statement, std::source_location where = std::source_location::current());
  /// SqlQuery of a statement that holds a secret: the server receives it,
  /// bDebug its shown form, and until the next statement ErrorTxt masks
  /// whatever the server's message quotes of the secret.
  bool SqlQuery(const MaskedStatement& statement, std::source_location where = std::source_location::current());
  /// SqlQuery for a caller that reads the statement's result: its first
  /// result is left to be stored (MYSQLSTORERESULT), after which the caller
  /// frees the rest with FreeNextResults.
  bool SqlQueryForResult(const std::string& statement, std::source_location where = std::source_location::current());
  /// SqlQueryForResult of a statement that only reads: when it finds the
  /// connection lost and lReConnect allows, the connection is reopened and
  /// the statement sent once more, and only a failure of that is reported.
  bool SqlQueryForRead(const std::string& statement, std::source_location where = std::source_location::current());
  /// Frees every result of the last statement after the first, which the
  /// caller has stored; a further statement that failed is reported, and the
  /// result is false.
  bool FreeNextResults();
  /// Reports why the result of the last statement could not be stored, as
  /// CheckError does: a connection lost while the result was read is
  /// reported (and reopened), so that no caller takes the missing result
  /// for an empty one.
  void CheckResultError();
  bool Execute(const std::string& statement, std::source_location where = std::source_location::current());
  bool MultiQuery(const Value& statements, const Value& useTransaction = {}, const Value& callback = {});

  int GetQueryId();
  void AddQuery(const Value& query);
  void CloseQuery(const Value& id);
  void CloseAllQuery();
  std::shared_ptr<TQuellarQry> Query(const std::string& statement);
  /// A forward-only query over the statement's rows, read from the
  /// connection as they arrive, one row in memory whatever their number
  /// (lForwardOnly, quellar/query/query.h). The connection is busy until the last
  /// row has been read or the query ends or loads again: any other
  /// statement meanwhile is refused with the client's 2014.
  std::shared_ptr<TQuellarQry> StreamQuery(const std::string& statement);

  bool BeginTransaction();
  /// Commits; a commit that fails (a lost connection among them) is reported.
  bool CommitTransaction();
  int RollBack();
  bool SelectDB(const Value& dbName);

  // Databases, tables and indexes (server/schema_*.cpp).
  bool DBCreate(const Value& dbName, const Value& ifNotExists = {}, const Value& charset = {},
                const Value& collation = {});
  bool DBExist(const Value& dbName);
  bool DeleteDB(const Value& dbName, const Value& ifExists = {});
  Value ListDBs(const Value& pattern = {});
  Value ListTables(const Value& pattern = {});
  bool TableExist(const Value& table);
  bool CreateTable(const Value& table, const Value& columns, const Value& primaryKey = {}, const Value& uniqueKey = {},
                   const Value& autoIncrement = {}, const Value& extra = {}, const Value& ifNotExists = {},
                   const Value& verify = {});
  bool CreateIndex(const Value& index, const Value& table, const Value& columns, const Value& kind = {},
                   const Value& method = {});
  bool DeleteIndex(const Value& index, const Value& table, const Value& primary = {});
  bool DeleteTables(const Value& tables, const Value& ifExists = {});
  bool ChangeEngine(const Value& table, const Value& engine);
  void ChangeEngineAll(const Value& engine);
  void Compact(const Value& table = {});
  Value TableStructure(const Value& table);
  Value GetAutoIncrement(const Value& table = {});
  bool IsAutoIncrement(const Value& column, const Value& table);
  std::string CreateInfo(const Value& table = {});

  // Users and privileges (quellar/server/users.cpp).
  bool AddUser(const Value& host = {}, const Value& user = {}, const Value& password = {}, const Value& database = {},
               const Value& createDatabase = {}, const Value& privileges = {}, const Value& withText = {});
  bool DropUser(const Value& account);
  bool RenameUser(const Value& oldUser, const Value& host, const Value& newUser);
  bool RevokePrivileges(const Value& host = {}, const Value& user = {}, const Value& database = {},
                        const Value& privileges = {});
  Value GetPrivileges(const Value& kind = {});

  // Backup and restore (server/backup*.cpp, quellar/server/restore.cpp). The stop flag
  // is owned by the caller, who may set it from inside the progress callback.

  /// Dumps the tables of the current database into a file of marker lines and
  /// one-line statements: false once the file is written and on every refusal
  /// (9018, 9020, 9021, 9030, each reported), true when the caller stopped it
  /// (nothing is written then). Cells are written from their stored bytes:
  /// NULL as NULL, numbers digit for digit, texts and bytes unchanged. Each
  /// table is read inside a consistent snapshot (transactional engines) or
  /// under a read lock (the others), either of which first ends a transaction
  /// open on the connection. The file is written beside the target and renamed
  /// over it; when that fails, 9031 names the file and the target is as it was.
  /// A backup is whole or not written: the first failure reported while it
  /// runs (a refused read of the rows or the structure, a missing table, a
  /// lost connection, also part-way through a table's rows) ends it at once
  /// with that one report and false; the target is as it was and no file of
  /// its own is left. All of it is read in one
  /// session: a lost connection is reported, never reopened, whatever
  /// lReConnect says, and nothing more is sent; on a connection that still
  /// answers, the table's hold ends and the caller's settings come back.
  /// The tables are read under the session settings that the dump's settings
  /// line (after the header) states: no SQL mode but NO_AUTO_VALUE_ON_ZERO,
  /// utf8mb4, time zone +00:00; the caller's session is set back at the end.
  /// No line holds a raw line break: texts are escaped with backslashes, names
  /// in marker lines with `\\`, `\r` and `\n`, and a statement whose names hold
  /// a line break is written as `EXECUTE IMMEDIATE X'...'` with its bytes in
  /// hexadecimal.
  ///
  /// Each table is read with one statement in its snapshot or under its
  /// lock, "SELECT * FROM t" (every column named when one is INVISIBLE),
  /// with "ORDER BY" its primary key when the key is whole columns of number,
  /// date, time or text types in a B-tree (the order dumps have always had),
  /// its rows streamed: the server reads the table once and the process
  /// holds one row and one megabyte of the file at a time, whatever the
  /// table's size or key. `pageSize` (default 500, at least 1) is the number
  /// of rows between two calls of bOnBackUp(5, table, rows read so far),
  /// after each of which the stop flag is looked at; a stop part-way through
  /// a table interrupts its statement (KILL QUERY) from a second connection
  /// made with this object's settings, so that the rest of the table is not
  /// read, only the rows already on their way (where that connection cannot
  /// be made, they are read to the end instead). The callback runs with the
  /// connection busy: it must not send statements through this object.
  /// Over (INT PRIMARY KEY, VARCHAR(40)), 1,000,000, 3,000,000 and
  /// 10,000,000 rows took 0.27 s, 0.66 s and 1.6 s, the same rows without a
  /// key 0.30 s, 0.84 s and 2.3 s (mariadb-dump --single-transaction of the
  /// keyed table: 0.37 s, 0.81 s and 2.5 s), in a peak of 11 MB at every size,
  /// 3 MB beyond a process that only connects (quellar-bench-backup, medians
  /// of 5 interleaved runs).
  bool Backup(const Value& tables, const Value& fileName, const Value& structure = {}, const Value& overwrite = {},
              const Value& pageSize = {}, const Value& header = {}, const Value& footer = {}, Value* stop = nullptr);
  /// Replays a dump written by Backup line by line: true when every line was
  /// handled, false for a missing file (9020), a damaged dump (9033) or when
  /// the caller stopped it. Before anything runs, the dump is checked whole: a
  /// section for each table it names, each closed by its end marker, and the
  /// footer after the last; a file that opens as a dump (the default header's
  /// first line, or the settings line after a header of the caller's) must
  /// name its tables. One cut short is refused with 9033, naming the file and
  /// what is missing, and nothing is changed. A statement that fails is
  /// reported and the restore goes on: the result is then still true, and
  /// nRestoreErrors counts the failures. A lost connection ends it with its
  /// one report and false, whatever lReConnect says, and nothing more is
  /// sent: the tables before the one being restored are whole, those after it
  /// untouched, and that one may be gone, empty or hold a part of its rows
  /// (each insert statement is whole or absent on a transactional engine).
  /// The file is read in pieces of 1 MB:
  /// an insert line longer than that is sent as statements of at most 8 MB
  /// (or the server's packet limit when lower), cut between its row groups as
  /// it is read, and a shorter one longer than the packet limit likewise. A
  /// dump's settings line sets the session for the statements after it, and
  /// the caller's session is set back at the end; a dump without one (written
  /// before it existed) runs in the caller's session. Over 3,000,000 rows of
  /// (INT PRIMARY KEY, VARCHAR(40)) it took about as long as the mariadb
  /// client replaying mariadb-dump's file, in 21 MB beyond the process's own.
  bool Restore(const Value& fileName, Value* stop = nullptr);

  // Row writes and statement builders (quellar/server/row_writes.cpp).
  bool Insert(const Value& table, const Value& fields, const Value& values);
  bool Update(const Value& table, const Value& fields, const Value& values, const Value& where = {});
  std::shared_ptr<TQuellarQry> SelectTable(const Value& columns = {}, const Value& tables = {}, const Value& where = {},
                                           const Value& group = {}, const Value& having = {}, const Value& order = {},
                                           const Value& limit = {}, const Value& rollup = {});
  Value GetRowsFromTable(const Value& table);
  Value GetRowsFromQry(const Value& query);
  Value LastInsertID();
  Value LastDownData(const Value& table = {}, const Value& field = {}, const Value& defaultValue = {});

  /// The last statement sent, as bDebug is shown it (secrets masked), and
  /// the operation that sent it; the records of server errors carry both.
  const std::string& LastStatement() const { return lastShown_; }
  const std::string& LastOperation() const { return lastOperation_; }
  /// The SQLSTATE of the connection's last error; "" without a connection.
  std::string SqlState();

  /// Whether the last error reported was a lost connection.
  bool LastReportLostConnection() const { return lastReportLost_; }

  /// Sets the pending internal code and runs the error check for it; the
  /// code is reported even while the connection still holds the error of an
  /// earlier failed statement.
  void RaiseInternal(int code, const Value& extra = {});

  std::string_view className() const override { return "TQuellarSrv"; }

 protected:
  TQuellarSrv() = default;
  const Dispatch& dispatchTable() const override;

 private:
  bool reconnecting_ = false;   // no reconnection starts inside another
  bool inTransaction_ = false;  // a dropped connection is reported, not reconnected
  // The transaction guards (quellar/server/transaction.h) active on this object,
  // outermost first, by their numbers; the last number handed out.
  friend class Transaction;
  std::vector<uint64_t> guards_;
  uint64_t guardSerial_ = 0;
  MaskedStatement masked_;  // the last statement sent, when it held a secret
  std::string lastShown_;
  std::string lastOperation_;
  // The dropped connection's message and SQLSTATE while its loss is reported
  // (the connection is a new one by then).
  std::string lossText_;
  std::string lossSqlState_;
  // SqlQuery's work, with `shown` traced in place of the statement; a read
  // is sent again after reopening a dropped connection.
  enum class Resend { kNever, kAfterReconnect };
  bool SendStatement(const std::string& statement, const std::string& shown, std::source_location where,
                     Resend resend = Resend::kNever);
  // Whether the error `number` says the connection is lost.
  bool LostConnection(int number);
  // Whether a lost connection is reopened now.
  bool MayReconnect() const { return lReConnect && !inTransaction_ && !reconnecting_; }
  // Frees every result of the last statement, the first included.
  bool FreeAllResults();
  // ReConnect's work on the registry: each query is given this object again
  // and reloaded where TQuellarQry::Reconnected says it may be.
  void RefreshQueries();
  // Hands an error to bOnError, or without one to QUELLAR_DEFERROR.
  void Report(int number, bool internal, const Value& extra);
  // The reports handed on so far and the number of the last one: an
  // operation that ends at its first failure (Backup) compares the count.
  friend class server::detail::OneSession;
  size_t reports_ = 0;
  int lastReport_ = 0;
  bool lastReportLost_ = false;  // the last report was of a lost connection
};

/// The default reporter: builds the error record ("TQUELLAR" for internal
/// codes, "MYSQL" for client errors) and hands it to the current handler.
void QUELLAR_DEFERROR(const std::shared_ptr<TQuellarSrv>& server, int number, bool internal,
                      const std::string& extra = "");

/// The bare name of the operation in a source location ("Insert").
std::string OperationName(const std::source_location& where);

}  // namespace quellar
