// Open: an existing table file and its memo file, locked and read back into
// a writer that appends behind the records already there.
#pragma once

#include <memory>
#include <string>

#include "quellar/table/dbf_writer.h"

namespace quellar::table {

/// Opens `file` (a complete file name) exclusively for reading and writing,
/// and its memo file when the version byte says 0x83. A file that is
/// missing, held elsewhere or no table of this variant raises an open error
/// (a retry tries again); none when nothing was opened.
std::unique_ptr<DbfWriter> OpenTableFiles(const std::string& file);

}  // namespace quellar::table
