// A zip archive written front to back into a new file, as a workbook's
// package: members deflated whole from memory, and members streamed as
// deflated pieces whose CRC and sizes are filled into their local header once
// they end. Zip64 records are written where a size or an offset passes what
// the 32-bit fields hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quellar::workbook::detail {

class ZipFile {
 public:
  /// Creates (or empties) the file; throws WriteError when it cannot.
  explicit ZipFile(std::string path);
  /// An archive not finished is removed: a write abandoned part way leaves
  /// no file.
  ~ZipFile();
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  /// A member deflated at zlib's `level` from `data`.
  void add(std::string_view name, std::string_view data, int level);

  /// Starts a streamed member. `large`: its sizes may pass 4 GB, so its
  /// local header carries them in a zip64 field.
  void begin(std::string_view name, bool large);
  /// Appends raw deflate bytes to the streamed member.
  void write(std::string_view deflated);
  /// Ends the streamed member, whose uncompressed bytes had `crc` and `size`.
  void end(uint32_t crc, uint64_t size);

  /// Writes the central directory and closes the file; throws
  /// WriteError when a write fails.
  void finish();

 private:
  struct Member {
    std::string name;
    uint64_t offset = 0;  // of its local header
    uint32_t crc = 0;
    uint64_t packed = 0;
    uint64_t size = 0;
    bool large = false;  // local header with a zip64 field
  };

  void localHeader(const Member& member);
  void put(std::string_view bytes);
  void flush();
  [[noreturn]] void fail(const std::string& what) const;

  const std::string path_;
  int fd_ = -1;
  std::string buffer_;   // bytes not yet written
  uint64_t offset_ = 0;  // of the next byte, counting the buffer
  std::vector<Member> members_;
  uint64_t streamStart_ = 0;  // offset of the streamed member's data
};

}  // namespace quellar::workbook::detail
