// The work areas: numbered slots (from 1) that each hold at most one open
// table under an alias, one of them current. Create, Open, Append, Store and
// Close act on the current area; every failure is raised through core's
// current error handler, and a step with no table to act on gives a neutral
// result and writes nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/table/dbf_create.h"
#include "quellar/table/driver_name.h"
#include "quellar/table/field_codec.h"

namespace quellar::table {

/// Makes `area` the current work area; 0 selects the lowest area that holds
/// no table, a negative number changes nothing. Returns the area current before.
int Select(int area);
/// The current work area, 1 until another is selected.
int CurrentArea();
/// Whether a table is open in the current area.
bool Used();

/// Opens the table `fileName` (".dbf" added when it has no extension) in the
/// current area under `alias` (by default the file's base name in capitals),
/// exclusively for reading and writing, with its memo file. A table already
/// open in the current area is closed first; an alias used by a table in
/// another area is refused ("Alias already in use"), compared without regard
/// to case. The table stays held until it is closed; no other open or create
/// of the file, in this process or another, succeeds meanwhile.
bool Open(std::string_view fileName, std::string_view alias = {}, std::string_view driver = kDefaultDriver);

/// Writes the pending record of the current table and starts a new blank
/// one, which counts as a record from now on. False with no table open.
bool Append();

/// Puts `value` into field `position` (from 1) of the current record. False
/// with no table open, no record appended yet, a position outside the
/// fields, or a value refused (error 1020; a number too wide, error 1021,
/// leaves asterisks in the field).
bool Store(size_t position, const Value& value);

/// The name of field `position` (from 1) of the current table, as its
/// descriptor holds it; "" with no table open or no such field.
std::string FieldName(size_t position);

/// What StoreCells did: how many cells it stored, and whether the cell
/// after them was refused and reported (rather than left to its value).
struct CellsStored {
  size_t stored = 0;
  bool reported = false;
};

/// Stores cells[0], cells[1], ... into fields first, first + 1, ... of the
/// current record (EncodeCell, field_codec.h), under one look-up of the
/// table, with the bytes Store of the values they stand for writes. It stops
/// at the first cell that is left to its value (nothing written; Store the
/// value then) or refused (reported as Store reports it; the error handler
/// may have changed what the next fields come from). With no table open
/// nothing is stored and nothing reported, as Store does.
CellsStored StoreCells(size_t first, std::span<const CellBytes> cells);

/// Closes the current table: the pending record, the header with the final
/// record count and today's date, 0x1A behind the last record, the file cut
/// there. False with no table open.
bool Close();

/// Closes every open table as Close does. This is the process's one exit
/// path for tables: it runs at a normal exit, from core's exit hooks (the
/// unhandled-error report's "Quit"), and on SIGINT or SIGTERM while a table
/// is open, before the signal takes its course. On a signal the record still
/// pending (the row being filled when the signal came) is dropped, so the
/// table holds exactly the records written before it.
void CloseAllTables();

}  // namespace quellar::table
