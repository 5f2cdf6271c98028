// A data directory for the embedded server, made by mariadb-install-db, and
// the options that start the server in it. The embedded server starts once
// per process, so a suite makes its directory on first use and keeps it until
// the process ends: the server's exit handler, registered after the
// directory exists, runs before the directory is removed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quellar::test {

/// A data directory made in `dir` by mariadb-install-db (dir/data). Its
/// bootstrap server gets a temporary directory of its own (dir/tmp): in the
/// shared one, installs running side by side remove each other's temporary
/// tables.
std::filesystem::path InstalledDataDirectory(const TempDir& dir);

/// The options that start the embedded server in `data`, with utf8mb4 as
/// the server's set and a small buffer pool; the first option begins with
/// "-", so the client puts a program name in front of it.
std::vector<std::string> EmbeddedOptions(const std::filesystem::path& data);

/// The directory of this process's embedded server, made on first use.
const TempDir& ProcessDirectory();

/// The options of this process's embedded server, in an installed data
/// directory of ProcessDirectory() made on first use.
const std::vector<std::string>& ProcessEmbeddedOptions();

}  // namespace quellar::test
