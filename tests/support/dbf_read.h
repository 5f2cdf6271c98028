// A dBase table read back by an independent reader, python3-dbfread.
#pragma once

#include <string>

namespace quellar::test {

/// A shell command that reads the table named after it with python3-dbfread
/// (installed for the system interpreter) and prints the fields as one JSON
/// line, then each record as one.
inline const char* const kDbfRead = R"(/usr/bin/python3 -c '
import datetime, json, sys, dbfread
table = dbfread.DBF(sys.argv[1], load=True)
plain = lambda v: v.isoformat() if isinstance(v, datetime.date) else v
print(json.dumps([[f.name, f.type, f.length, f.decimal_count] for f in table.fields]))
for record in table.records:
    print(json.dumps([plain(v) for v in record.values()]))
')";

}  // namespace quellar::test
