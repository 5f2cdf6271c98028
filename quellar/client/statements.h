// Statements on a connection: database selection, queries, transactions,
// and storing the result of the last statement.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// 0 on success, 1 on failure; kClientNoConnection for handle 0 or an
/// invalid handle. A database that is not text reaches the library as none
/// (which it refuses without a round trip, leaving the connection's error as
/// it was). The embedded library, refusing a database, writes its error to
/// the error output and leaves the connection's error at 0.
Value MYSQLSELECTDB(const Value& h, const Value& db);

/// Sends exactly the first `len` bytes of the statement: a length beyond the
/// text is cut to it, and one below 1 (or no number) sends nothing, which the
/// server refuses as an empty query. 0 on success, 1 on failure (also when
/// the connection is gone), kClientNoConnection for handle 0 or an invalid
/// handle: a failure is always above 0.
Value MYSQLQUERY(const Value& h, const Value& stmt, const Value& len);

/// The whole result of the last statement, stored on the client side, as a
/// result handle; 0 when the statement gave no result set, reading it failed
/// or the handle is 0 or invalid.
Value MYSQLSTORERESULT(const Value& h);

/// The result of the last statement read from the connection as its rows
/// arrive, one row in memory at a time, as a result handle; 0 as for
/// MYSQLSTORERESULT (a statement without a result set, a failure, handle 0
/// or an invalid one). Until its last row has been read or it is freed, the
/// connection is busy: a statement sent on it meanwhile fails with the
/// library's 2014 ("Commands out of sync"). A connection lost or an error
/// of the server part-way ends the rows early: RawStreamError says so, and
/// the connection's error is that failure's. Closing the connection frees
/// the result first. The rows cannot be sought (MYSQLDATASEEK), searched
/// (quellar/client/search.h) or counted before their end, and the field descriptors'
/// maximum length is 0.
Value MYSQLUSERESULT(const Value& h);

/// Columns of the last statement's result, 0 for statements without one and
/// for handle 0 or an invalid handle.
Value MYSQLFIELDCOUNT(const Value& h);

/// Rows the last UPDATE or DELETE found, whether or not it changed them: an
/// UPDATE that writes the values a row already holds found that row. 0 for
/// handle 0 or an invalid handle.
Value MYSQLMATCHEDROWS(const Value& h);

/// Reads and frees every further result of the last statement (the results
/// of a multi-statement text or of a CALL after the first), so that the
/// connection takes the next statement. The first result must have been
/// stored, or have been none. 0 when every further statement ran (also for
/// handle 0 or an invalid handle), else 1: the failed statement's error is
/// then the connection's, and nothing after it ran.
Value MYSQLFREENEXTRESULTS(const Value& h);

/// 0 on success, 1 on failure and for handle 0 or an invalid handle
/// (without calling the client library).
Value MYSQLCOMMIT(const Value& h);
Value MYSQLROLLBACK(const Value& h);

}  // namespace quellar
