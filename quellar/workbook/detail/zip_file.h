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
  /// Creates the file, beside a file of that name that it is to replace
  /// (the name leads to the old file until finish renames the new one over
  /// it); a file that keeps its place (a hard or symbolic link, another
  /// user's file, one with extended attributes such as an access control
  /// list) is emptied and written where it stands. Throws WriteError
  /// when it cannot.
  explicit ZipFile(std::string path);
  /// An archive not finished is removed: a write abandoned part way leaves
  /// no new file, and a file it was to replace as it was.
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

  /// Writes the central directory, closes the file and puts it in the
  /// place of the old one; throws WriteError when a step fails.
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
  // The name the bytes go to: the new file beside the target, or the target.
  const std::string& writtenName() const;
  void removePart();

  const std::string path_;
  std::string part_;  // the new file beside path_; "" when written in place
  int fd_ = -1;
  std::string buffer_;   // bytes not yet written
  uint64_t offset_ = 0;  // of the next byte, counting the buffer
  std::vector<Member> members_;
  uint64_t streamStart_ = 0;  // offset of the streamed member's data
};

}  // namespace quellar::workbook::detail
