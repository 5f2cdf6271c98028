// Q_READFILE: the whole content of a file as text, as the restore reads its
// dump.
#pragma once

#include <string>

namespace quellar {

/// Every byte of the file, in as many reads as its size takes (one read call
/// stops short of 2 GiB). "" for an empty name, a file that cannot be opened
/// and a file of size 0. No line handling: the caller splits the text.
std::string Q_READFILE(const std::string& fileName);

}  // namespace quellar
