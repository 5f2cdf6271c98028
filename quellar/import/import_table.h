// Import: a dBase or FoxPro table file into a MySQL table, created from the
// table's fields or an existing one filled by column name; all of it or
// nothing, at the speed the server takes rows in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "quellar/server/server.h"

namespace quellar {

/// What an import does when the table it is given exists.
enum class ImportMode {
  kRefuse,   ///< nothing is changed; reported (9040)
  kReplace,  ///< the table is replaced by a new one made from the fields
  kAppend,   ///< the records are added to it, each field into the column of its name
};

/// Which records go to the server.
enum class DeletedRecords {
  kSkip,     ///< only the records not marked deleted
  kInclude,  ///< every record
};

struct ImportOptions {
  /// The table to fill; "" takes the file's base name in lower case.
  std::string table;
  ImportMode mode = ImportMode::kRefuse;
  DeletedRecords deleted = DeletedRecords::kSkip;
  /// The code page of the file's texts by its number (1252, 850, ...);
  /// 0 takes the one its header names, and texts of a header that names
  /// none pass as they are.
  int codePage = 0;
  /// Rows go through LOAD DATA LOCAL INFILE fed from the file as it is read;
  /// false (or a server that refuses local data) sends multi-row INSERTs,
  /// each as long as the server's packet limit allows.
  bool localInfile = true;
  /// Called with the records read so far and the table's record count, at
  /// least every 1000 records and after the last; false stops the import,
  /// which then leaves the server as it was.
  std::function<bool(uint64_t read, uint64_t total)> progress;
};

struct ImportResult {
  bool done = false;         ///< every row is in the table
  bool stopped = false;      ///< the progress callback stopped it
  uint64_t rows = 0;         ///< rows the table received
  bool localInfile = false;  ///< the rows went through LOAD DATA LOCAL INFILE
  std::string table;         ///< the table that was to receive them
};

/// Imports the table file `file` (its memo file beside it) into the current
/// database of `server`. A new table is made from the fields (C(n):
/// VARCHAR; N(l,0): the smallest integer type that holds l digits, shown l
/// wide; N(l,d): DECIMAL; F and B: DOUBLE; D: DATE; L: BOOLEAN; T:
/// DATETIME; Y: DECIMAL(19,4); I: INT; M: TEXT, or LONGTEXT when a text may
/// not fit; G, P, W: LONGBLOB; V: VARCHAR; Q: VARBINARY), the names in lower
/// case, made valid and unique; it is filled under a temporary name and
/// renamed at the end. Where the values allow, the types are the ones a DBF
/// export in the table's code page writes back as the same fields, so that
/// the records come back byte for byte (detail::SqlType says how: a first
/// pass over the records measures the numbers of N fields with decimals or
/// of 19 digits and more, and the texts of C fields where the page takes
/// more than a byte for a character). Rows added to an existing table go
/// in one transaction. Texts are converted from the file's code page into
/// the connection's character set.
///
/// Every failure goes through the server object's error path and leaves
/// the server as it was: the reader's open and read errors, a character the
/// connection's set cannot hold (9042, naming the record and field), a value
/// a column refuses (9041, with the record number and the server's words
/// naming the column and value), a refused statement or a lost connection.
ImportResult ImportTable(TQuellarSrv& server, const std::string& file, const ImportOptions& options = {});

}  // namespace quellar
