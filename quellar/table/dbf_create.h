// Create: a new, empty table file (and memo file) from a structure, written
// whole and closed again.
#pragma once

#include <cstdint>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/table/driver_name.h"

namespace quellar::table {

/// Creates the table `fileName` (".dbf" added when it has no extension) from
/// `structure`, an array of entries {name, type letter, length, decimals}:
/// the file is created, or the one there replaced while held exclusively,
/// and gets the header with 0 records and today's date, the descriptors,
/// 0x0D, 0x00 and 0x1A; with memo fields the memo file is created or
/// replaced the same way and gets its header. A file is replaced by a new
/// one written beside it and renamed over it, with its group and permission
/// bits, so that its name always leads to a whole file, and its bytes are
/// freed on a thread of their own; a file that cannot be replaced so (see
/// detail::ReplaceBeside: a hard or symbolic link, another user's file, one
/// with extended attributes, a directory that takes no new file) is emptied
/// in place. Leaves nothing open. Failures are raised through the current
/// handler (a retry tries the failed file again); false when the table was
/// not created. `codePage` is the header's language-driver byte
/// (0: none named).
bool CreateTable(std::string_view fileName, const Value& structure, std::string_view driver = kDefaultDriver,
                 uint8_t codePage = 0);

}  // namespace quellar::table
