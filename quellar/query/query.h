// TQuellarQry: the cursor over the whole stored result of one statement (or,
// forward only, over its rows as they arrive), with the clause model that
// rebuilds the statement, navigation, typed field access, and field names
// used as members.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/object.h"
#include "quellar/core/value.h"
#include "quellar/query/column.h"
#include "quellar/query/kept_clauses.h"
#include "quellar/query/pending_row.h"

namespace quellar {
class TQuellarExport;
class TQuellarSrv;
}  // namespace quellar

namespace quellar {

class TQuellarQry : public Object {
 public:
  // Members, in the order of the class definition; New sets each.
  Value aColumns;       ///< column expressions of the SELECT clause, cut at top-level commas
  Value aTables;        ///< table expressions of the FROM clause, cut at top-level commas
  Value aRow;           ///< not used by the query object
  Value aStructure;     ///< field descriptor records of the loaded result (NIL before)
  Value aOldRow;        ///< not used by the query object
  Value bBof;           ///< called by Skip when it ends before the first row
  Value bEof;           ///< called by Skip when it ends past the last row
  Value bOnFillArray;   ///< default per-row callback of FillArray
  Value bOnChangePage;  ///< called after a page change
  Value bOnLoadQuery;   ///< called with the query object at the start of every load
  std::string cQuery;   ///< the statement that the next load runs
  std::string cWhere;   ///< WHERE clause text, without the keyword
  std::string cGroup;   ///< GROUP BY clause text, without the keywords
  std::string cHaving;  ///< HAVING clause text, without the keyword
  std::string cOrder;   ///< ORDER BY clause text, without the keywords
  std::string cLimit;   ///< LIMIT clause text, without the keyword
  Value Cargo;          ///< free for the caller
  Value hOldRow;        ///< the current row as read: field key to value
  /// Handle of the stored result: NIL before the first load that reaches the
  /// client and after End released it; 0 when the last load gave no result set.
  Value hResult;
  Value hRow;  ///< the current row's values, with edits not yet saved
  bool lBof = true;
  bool lEof = true;
  bool lAppend = false;      ///< true from GetBlankRow until the next Save
  bool lPagination = false;  ///< paging is on
  /// The query reads its rows from the connection as they arrive, one at a
  /// time, instead of storing them (TQuellarSrv::StreamQuery sets it before
  /// the first load). Each load reads as it says, and the query moves as the
  /// rows it holds were read: a change takes effect at the next load. Such a query
  /// moves only forward: Skip by a count of 1 or more, GoTo/GetRow of the
  /// current row, GoTop while on the first row, and the row range, field
  /// access by name and number, Get<T>, FillArray from the current row on,
  /// GetRowObj of the current row and every export. Every other move (back,
  /// GoTo another row, GoBottom before the end), the searches, paging and
  /// the write-backs (GetBlankRow, Save, Delete, Zap) are refused with 9037
  /// and change nothing. LastRec is 0 until the rows have ended (Eof), then
  /// their count. Rows stopped by a lost connection or a server error are
  /// reported through the error path, and the query is at its end.
  bool lForwardOnly = false;
  int64_t nFCount = 0;    ///< columns of the loaded result
  int64_t nRecCount = 0;  ///< rows of the loaded result
  int64_t nRecNo = 0;     ///< current row, counted from 1
  int nQryId = 0;         ///< this query's id in its server object's registry
  Value nCurrentPage;     ///< paging state: NIL until SetPages
  Value nTotalRows;
  Value nPageStep;
  Value nMaxPages;
  Value nCurrentLimit;
  /// The server object every statement and report goes through. It holds this
  /// query strongly in its registry, so the query holds it weakly; by name the
  /// member reads as the server object (NIL once it is gone).
  std::weak_ptr<TQuellarSrv> oServer;
  Value oRow;  ///< the row object last handed out, or NIL

  // Methods, in the order of the class definition.

  /// Registers a new query object with the server and loads the statement.
  /// Returns null when no server is given; a failed load still returns it.
  static std::shared_ptr<TQuellarQry> New(const std::string& statement, const std::shared_ptr<TQuellarSrv>& server);
  /// As above; a NIL statement makes the query registered but unloaded.
  /// With `forwardOnly`, the query is forward-only (lForwardOnly) from its
  /// first load on.
  static std::shared_ptr<TQuellarQry> New(const Value& statement, const Value& server, bool forwardOnly = false);
  /// Releases the stored result through the server and leaves its registry.
  void End();
  bool Bof() const { return lBof; }
  /// Splits a statement (default cQuery) into the clause model. Splitting
  /// fills only clauses that are empty (but for the columns), so a reload
  /// with splitting keeps clauses changed since.
  ///
  /// Keywords count at the statement's top level only: not inside quoted
  /// texts (read with or without backslash escapes as the connection's SQL
  /// mode says), backquoted names, comments or parentheses; any space
  /// separates them. The lists are cut at top-level commas; DESC and ASC
  /// stay with the clause items they follow. Index hints are part of the
  /// table list. An INTO, a WINDOW clause and a lock clause are kept as
  /// written (Kept(), replaced by every split that holds the statement) and
  /// stand in their places whatever clause changes. A statement that the
  /// model cannot hold (not a SELECT, a UNION or another second statement,
  /// an executable comment, anything unbalanced; see detail/clause_split.h)
  /// leaves the model as it was.
  ///
  /// The LIMIT rule: when the limit's leading number is 1 or less (LIMIT 1,
  /// LIMIT 0,20, LIMIT 1,20), the model keeps no limit. Such a limit is read
  /// as the start of the whole selection, so Refresh and every clause change
  /// rebuild the statement without it and return all its rows; SetLimit
  /// sets one again.
  void BuildDatas(const Value& text = {});
  std::string BuildDataWhere();  // editing.cpp
  /// Stores the seven clause parts in the model, which then keeps no other
  /// clause, and returns the joined statement; neither stores it in cQuery
  /// nor runs it.
  ///
  /// The case rule of the join (BUILDQUERY): with case sensitivity off a
  /// column entry that is a bare name (one unquoted word, such as Id) is
  /// lower-cased, which no server tells apart. Table entries, and every
  /// other column entry, are kept as written (trimmed of blanks): table
  /// names, aliases and qualifiers (Mixed AS M, M.Val) are case-sensitive
  /// on a server with lower_case_table_names=0, where a lowered name would
  /// read another table. Quoted texts, backquoted names and comments keep
  /// their bytes.
  std::string BuildQuery(const Value& columns = {}, const Value& tables = {}, const Value& where = {},
                         const Value& group = {}, const Value& having = {}, const Value& order = {},
                         const Value& limit = {}, const Value& rollup = {});
  /// The clauses the model keeps as written beside the seven parts.
  const KeptClauses& Kept() const { return keptClauses_; }
  /// The statement the model builds: the join of its parts and kept
  /// clauses, which Refresh and every clause change run.
  std::string ModelStatement() const;
  /// Passes the code to the server object's error check.
  void CheckError(const Value& code = {});
  /// Deletes the row the buffers were read from (see BufferRow), or with
  /// `all` true every row of the table; true when the DELETE ran. A row no
  /// longer there reports 9032; a condition that holds for rows that differ
  /// (no primary key selected whole, a FLOAT or DOUBLE key) reports 9037
  /// and deletes nothing; of rows equal in every column one goes.
  bool Delete(const Value& all = {});  // editing.cpp
  std::shared_ptr<TQuellarExport> Export(const Value& type, const Value& fileName, const Value& columns = {},
                                         const Value& pictures = {});  // export/
  bool Eof() const { return lEof; }
  int64_t FCount() const { return nFCount; }
  /// Length element of the field's descriptor, 0 when there is no such field.
  int64_t FieldLen(const Value& field);
  /// Decimals element of the field's descriptor, 0 when there is no such field.
  int64_t FieldDec(const Value& field);
  /// The lower-case name at a position from 1; "" (and 9011) out of range.
  std::string FieldName(const Value& position);
  /// Position of the field whose name equals `name` lower-cased (not
  /// trimmed); 0 (and 9012) when there is none or the name is empty.
  int64_t FieldPos(const Value& name);
  /// The field's typed value in the current row, by position or by name in
  /// any case; NIL (and 9013) when the current row has no such field.
  Value FieldGet(const Value& field);
  /// Type letter of the field, "U" when there is no such field.
  std::string FieldType(const Value& field);
  /// MySQL type code of the field (a number), or the text "U".
  Value FieldMySqlType(const Value& field);
  /// Stores a value of the field's current kind (texts trimmed) into hRow
  /// only; returns it, or NIL when refused (9026) or no such field.
  Value FieldPut(const Value& field, const Value& value);
  Value FillArray(const Value& callback = {});  // row.cpp
  void FirstPage();                             // paging.cpp
  int64_t Find(const Value& values, const Value& fields, const Value& first = {}, const Value& last = {},
               const Value& move = {});  // search.cpp
  /// Fills both buffers with the column defaults of the table and turns
  /// append mode on; when the defaults cannot be read (reported) it changes
  /// nothing and returns NIL.
  Value GetBlankRow(const Value& rowObject = {});  // editing.cpp
  /// Positions on a row (default nRecNo, clamped to the result) and reads it
  /// into hRow and hOldRow; returns nRecNo, or 0 (and 9014) without a result.
  int64_t GetRow(const Value& row = {});
  int64_t GoTo(const Value& row) { return GetRow(row); }
  Value GetRowObj(const Value& row = {});  // row.cpp
  int64_t GoBottom() { return GetRow(Value(static_cast<long long>(nRecCount))); }
  int64_t GoTop() { return GetRow(Value(1)); }
  bool IsEqual(const Value& name);  // editing.cpp
  /// The model has exactly one table.
  bool IsSingleTable() const;
  /// One table and no columns, or columns and no table.
  bool IsCommand() const;
  void LastPage();  // paging.cpp
  /// The row count; for a forward-only query 0 until its rows have ended.
  int64_t LastRec() const { return nRecCount; }
  /// Runs cQuery and loads its whole result; split (default true) first
  /// splits the statement into the clause model. The row number survives.
  /// A statement that yields several result sets (a CALL of a procedure
  /// that selects, a multi-statement text) is held by its first; the others
  /// are read and freed, so the connection takes the next statement.
  void LoadQuery(const Value& split = {});
  int64_t Locate(const Value& values, const Value& fields, const Value& first = {}, const Value& last = {},
                 const Value& move = {});                            // search.cpp
  std::string MakePrimaryKeyWhere();                                 // editing.cpp
  void GoToPage(const Value& page);                                  // paging.cpp
  void NextPage(const Value& count = {}, const Value& notify = {});  // paging.cpp
  void PrevPage(const Value& count = {}, const Value& notify = {});  // paging.cpp
  int64_t RecNo() const { return nRecNo; }
  int64_t RecCount() const { return LastRec(); }
  /// Rebuilds cQuery from the model and reloads (split default false);
  /// returns the new statement. With the model unchanged since the split,
  /// the rebuilt statement returns the rows of the original in the same
  /// order, but for a limit the LIMIT rule dropped (see BuildDatas), under
  /// either case setting: the join keeps the tables the statement names
  /// (see BuildQuery). A statement the model cannot hold runs again as it
  /// is.
  std::string Refresh(const Value& split = {});
  /// Inserts the blank row in append mode, else updates the fields changed
  /// in the row the buffers were read from, found as Delete finds it (9032,
  /// 9037, nothing written). A refused insert leaves append mode on.
  Value Save();  // editing.cpp
  int64_t Seek(const Value& value, const Value& field, const Value& first = {}, const Value& last = {},
               const Value& soft = {}, const Value& move = {});  // search.cpp
  /// Replaces one clause (1 WHERE, 2 GROUP BY, 3 HAVING, 4 ORDER BY, 5 LIMIT),
  /// rebuilds cQuery and reloads without splitting when reload (default
  /// true) is true. Returns the clause's previous text (NIL for another number).
  /// On a statement the model cannot hold (one BuildDatas does not split,
  /// and not the text the model built) it reports 9034 with the statement,
  /// changes and runs nothing and returns NIL.
  Value SetNewFilter(const Value& clause, const Value& value, const Value& reload = {});
  Value SetWhere(const Value& value, const Value& reload = {}) { return SetNewFilter(Value(1), value, reload); }
  Value SetGroup(const Value& value, const Value& reload = {}) { return SetNewFilter(Value(2), value, reload); }
  Value SetHaving(const Value& value, const Value& reload = {}) { return SetNewFilter(Value(3), value, reload); }
  Value SetOrder(const Value& value, const Value& reload = {}) { return SetNewFilter(Value(4), value, reload); }
  /// A text is stored as given, a number as its text; other values keep the limit.
  Value SetLimit(const Value& value, const Value& reload = {}) { return SetNewFilter(Value(5), value, reload); }
  void SetPages(const Value& step = {});  // paging.cpp
  /// Moves count rows (default 1, may be negative) and returns the rows moved;
  /// calls bEof, then bBof, when a move ends at that end.
  int64_t Skip(const Value& count = {});
  /// The typed value of a raw cell text or a stored value for the field at a
  /// position: padded texts, numbers, dates and logicals by its type letter.
  Value VerifyValue(const Value& position, const Value& value);
  void Undo(const Value& field = {});  // editing.cpp
  bool Zap();                          // editing.cpp

  /// Whether the cell at a 0-based column of the row the buffers were read
  /// from (BufferRow) is SQL NULL; false when they hold no row of the result
  /// (a blank row, or no row read). (A forward-only query keeps the flags of
  /// its row after the stream has moved on or ended.)
  bool CellIsNull(size_t column) const;
  /// The cell at a 0-based column of the row the buffers were read from, as
  /// the server sent it, unpadded; none for SQL NULL and when the buffers
  /// hold no row of the result.
  std::optional<std::string> CellText(size_t column) const;

  /// The row `buffer` waits for, when it is this query's hRow or hOldRow (the
  /// hash of either) and
  /// nothing has read or changed it since the move that read the row; null
  /// otherwise. Its cells give, typed, exactly the entries the buffer will
  /// hold, so a reader that needs only the values (the DBF export) may take
  /// them from the cells and leave the buffer untyped.
  const PendingRow* Pending(const HashData* buffer) const { return pendingRow_.waits(buffer) ? &pendingRow_ : nullptr; }

  /// The row of the stored result, from 0, that the values as read (hOldRow)
  /// came from: the row the last move read, whatever nRecNo says since. None
  /// for a blank row (GetBlankRow) and when no row was read. Save and Delete
  /// find this row, and no other, in the table.
  std::optional<uint64_t> BufferRow() const { return bufferRow_; }
  /// Puts a row object's values into the buffers (TQuellarRow::SetData):
  /// hRow and hOldRow become `row` and `oldRow`, and the typed reads tell
  /// NULL and read texts from `cells`, the cells of the row the object was
  /// made over (none when it held no row of the result), until the next
  /// move, blank row or load.
  void PutBack(const Value& row, const Value& oldRow, std::vector<std::optional<std::string>> cells);

  /// The member form from C++: reads the member, method or field of that
  /// name as send(name) does.
  Value Member(std::string_view name);
  /// Assigns the member or field of that name as send("_" + name) does.
  Value Member(std::string_view name, const Value& value);

  /// Told by its server object after a reconnection: takes the server and
  /// loads again when it holds a result of a statement that only reads and
  /// is not being loaded right now. A query still being made, one whose
  /// load failed, one whose statement may change data and a forward-only
  /// one are left as they are: running them again would send another
  /// statement, the same write twice, or hand out rows a second time.
  void Reconnected(const std::shared_ptr<TQuellarSrv>& server);

  std::string_view className() const override { return "TQuellarQry"; }
  ~TQuellarQry() override;

 protected:
  TQuellarQry() = default;
  const Dispatch& dispatchTable() const override;
  /// Field names used as members: a read gives FieldGet, an assignment (or a
  /// message with an argument) FieldPut; other names "Message not found".
  Value unknownMessage(std::string_view name, Args& args) override;
  std::string messageOperationPrefix() const override { return "TQUELLYRQRY: "; }

 private:
  /// A text is looked up with FieldPos; any other value comes back unchanged.
  Value FieldToNum(const Value& field);
  /// Writes the value under the field's key into both hRow and hOldRow.
  void SetData(const Value& field, const Value& value);

  /// Raises an internal error through the server object (nothing when it is gone).
  void RaiseInternal(int code);
  /// Raises "Row not found" for a write to `table` that found no row.
  void RaiseRowNotFound(const std::string& table);
  /// Whether a write by a condition that may hold for other rows than the
  /// one read (see query::detail::TargetOf) finds that row alone, or rows equal to
  /// it in every column. Else reports why, "Row not found" or "Row not
  /// unique", and the write must change nothing.
  bool FindsOneRow(const std::string& table, const std::string& condition);
  /// A result handle is held (neither NIL nor 0).
  bool HoldsResult() const { return hResult.isNumber() && !hResult.number().isZero(); }
  /// The per-column facts of aStructure (QueryColumns says when they are made
  /// again).
  std::vector<Column>& Columns() { return columns_.of(aStructure, pendingRow_); }
  /// The column at a position from 1 to nFCount, or null.
  Column* ColumnAt(int64_t position) {
    auto& columns = Columns();
    if (position < 1 || position > nFCount || position > static_cast<int64_t>(columns.size())) return nullptr;
    return &columns[static_cast<size_t>(position - 1)];
  }
  /// Converts a value for a column under the pad-right setting in force.
  Value Typed(const Column& column, const Value& value) const;
  /// Reads row nRecNo of the stored result into both buffers.
  void ReadRow();
  /// Makes both buffers wait for `row` (typed at their first access).
  void HoldRow(const RawRow& row);
  /// Forward-only: reads up to `rows` rows on, the last one read into the
  /// buffers; at the end of the rows, the count and the end are set (or a
  /// failure reported). Returns the rows moved.
  int64_t StreamOn(int64_t rows);
  void EndOfStream();
  /// On a forward-only query, reports 9037 naming `operation` and why, and
  /// is true; false on any other.
  bool RefusedForwardOnly(std::string_view operation);

  QueryColumns columns_;
  // The rows held were read as they arrived (lForwardOnly at their load).
  bool streamed_ = false;
  // The row read last, until the buffers that wait for it are filled.
  // Declared after columns_, by which it types, so that it is destroyed
  // first and fills what still waits.
  PendingRow pendingRow_;
  // By field name, the blank value GetBlankRow gave each field that the
  // server fills by itself on an insert. Save leaves such a field out while
  // it holds that value, so the server writes its default exactly.
  std::map<std::string, Value> serverFilled_;
  KeptClauses keptClauses_;
  // See BufferRow.
  std::optional<uint64_t> bufferRow_;
  // The cells of the row whose values a row object put back (PutBack): the
  // NULL flags and texts the buffers go with then, whatever row bufferRow_
  // names or the query loaded since. Every read of a row, blank row and
  // load ends them.
  std::optional<std::vector<std::optional<std::string>>> putBackCells_;
  // A load is under way: a reconnection inside it leaves this query to it.
  bool loading_ = false;
  // LoadQuery's work, its statement sent as from `where`: false when the
  // statement or its result failed (and was reported).
  bool Load(const Value& split, std::source_location where);
  // Whether the last LoadQuery ran its statement and took its result.
  bool loaded_ = false;
};

/// The same as `query`'s VerifyValue(position, value); NIL for a value that
/// is no query object.
Value VERIFYVALUE(const Value& query, const Value& position, const Value& value);

}  // namespace quellar
