// A private temporary directory for the files one test writes.
#pragma once

#include <filesystem>

namespace quellar::test {

class TempDir {
 public:
  /// Makes a new, empty directory with mkdtemp under $TMPDIR (or /tmp).
  TempDir();
  /// Removes the directory with everything in it.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The path of `name` inside the directory.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quellar::test
