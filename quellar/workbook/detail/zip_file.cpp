/*
 * Writes a ZIP archive of deflated members through one buffer to a file. A member comes whole
 * through add(), or in compressed pieces through begin(), write() and end(), which must not be
 * interleaved with another member since they share streamStart_ and the last element of members_.
 * put() moves offset_ on for every byte, so it is the archive position from which headers, the
 * directory and later patches are placed. finish() writes the directory from members_ and, where a
 * part file was used, renames it to the final name; an archive destroyed before that is removed.
 */
#include "quellar/workbook/detail/zip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "quellar/core/file_beside.h"
#include "quellar/workbook/write_error.h"

namespace quellar::workbook::detail {
namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint16_t kZip64Field = 0x0001;
constexpr uint16_t kVersion = 20;       // deflate
constexpr uint16_t kZip64Version = 45;  // zip64 records
constexpr uint16_t kDeflated = 8;
// Every member is dated 1980-01-01 00:00, the first day the format holds, so
// that the same workbook makes the same file.
constexpr uint16_t kTime = 0;
// The day is in the low five bits, the month from bit 5 and the years since 1980 from bit 9, so
// this is 0x21.
constexpr uint16_t kDate = (1 << 5) | 1;
// In a 32-bit size or offset this value means that the real one is in the zip64 data; kMax16 does
// the same for the member count.
constexpr uint32_t kMax32 = 0xFFFFFFFF;
constexpr uint16_t kMax16 = 0xFFFF;
constexpr size_t kLocalHeaderSize = 30;
// Signature 4 bytes, then version, flags, method, time and date at 2 each: 4 + 5 * 2 = 14.
constexpr size_t kCrcAt = 14;  // in the local header
constexpr size_t kBufferSize = 1 << 20;

// The format is little-endian; shifting the bytes out gives that order on any processor.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The limit itself also becomes the marker, since a reader could not tell it from one.
uint32_t Field32(uint64_t v) { return v >= kMax32 ? kMax32 : static_cast<uint32_t>(v); }

}  // namespace

ZipFile::ZipFile(std::string path) : path_(std::move(path)) {
  // Beside a file of an earlier save, or where there is none; in place where
  // the name leads to a file that keeps its place (a link, another user's
  // file, one with an access control list) or the directory takes no new
  // file.
  struct stat named;
  const bool exists = ::lstat(path_.c_str(), &named) == 0;
  if (!exists || ReplaceableByRename(path_, named)) {
    fd_ = CreateBeside(path_, part_, 0666);
    // A part file that cannot take on the old file's mode is given up; fd_ is then -1 and the file
    // is opened in place below.
    if (fd_ >= 0 && exists && !TakeModeOf(fd_, named)) removePart();
    // An empty part_ is the sign for writing in place, on which writtenName() and finish() rely.
    if (fd_ < 0) part_.clear();
  }
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw WriteError("SaveAs: cannot create " + path_ + ": " + std::strerror(errno));
  buffer_.reserve(kBufferSize);
}

ZipFile::~ZipFile() {
  // finish() sets fd_ to -1, so a completed archive is left alone here.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(writtenName().c_str());
}

const std::string& ZipFile::writtenName() const { return part_.empty() ? path_ : part_; }

void ZipFile::removePart() {
  ::close(fd_);
  ::unlink(part_.c_str());
  fd_ = -1;
}

void ZipFile::fail(const std::string& what) const { throw WriteError("SaveAs: " + path_ + ": " + what); }

// write() may take only some of the bytes, so it is repeated from where it stopped. A result of 0
// sets no errno and is reported as an I/O error.
void ZipFile::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(std::strerror(n < 0 ? errno : EIO));
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void ZipFile::put(std::string_view bytes) {
  offset_ += bytes.size();
  // Flushing first keeps the bytes in order. A piece of a full buffer's size or more then goes out
  // at once instead of waiting for company.
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flush();
    if (bytes.size() >= kBufferSize) {
      buffer_ = bytes;
      flush();
      return;
    }
  }
  buffer_ += bytes;
}

// For a large member both 32-bit sizes hold the marker and a 20-byte extra field follows the name:
// 2 for its id, 2 for its length, 8 for each size. The original size comes first there, while the
// fixed fields put the packed size first.
void ZipFile::localHeader(const Member& member) {
  std::string h;
  Put32(h, kLocalSignature);
  Put16(h, member.large ? kZip64Version : kVersion);
  Put16(h, 0);
  Put16(h, kDeflated);
  Put16(h, kTime);
  Put16(h, kDate);
  Put32(h, member.crc);
  Put32(h, member.large ? kMax32 : static_cast<uint32_t>(member.packed));
  Put32(h, member.large ? kMax32 : static_cast<uint32_t>(member.size));
  Put16(h, static_cast<uint16_t>(member.name.size()));
  Put16(h, member.large ? 20 : 0);
  h += member.name;
  if (member.large) {
    Put16(h, kZip64Field);
    Put16(h, 16);
    Put64(h, member.size);
    Put64(h, member.packed);
  }
  put(h);
}

void ZipFile::add(std::string_view name, std::string_view data, int level) {
  z_stream stream{};
  // Negative window bits make a raw deflate stream, without zlib's own header and checksum, as ZIP
  // members need it.
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) fail("cannot start zlib");
  // With room for the worst case, a single deflate call with Z_FINISH can complete the stream; any
  // other status than its end is a failure.
  std::string packed(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) fail("cannot compress " + std::string(name));
  Member member{
      std::string(name),
      offset_,
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))),
      packed.size(),
      data.size(),
      false};
  localHeader(member);
  put(packed);
  members_.push_back(std::move(member));
}

// The CRC and sizes are not known yet, so the header goes out with placeholders for end() to
// replace. `large` has to be settled now because the zip64 sizes take room in that header.
void ZipFile::begin(std::string_view name, bool large) {
  members_.push_back({std::string(name), offset_, 0, 0, 0, large});
  localHeader(members_.back());
  // Taken after the header, so that end() counts only the compressed bytes.
  streamStart_ = offset_;
}

void ZipFile::write(std::string_view deflated) { put(deflated); }

void ZipFile::end(uint32_t crc, uint64_t size) {
  Member& member = members_.back();
  member.crc = crc;
  member.size = size;
  member.packed = offset_ - streamStart_;
  if (!member.large && (member.size >= kMax32 || member.packed >= kMax32)) {
    fail("the sheet's " + std::to_string(member.size) + " bytes do not fit the archive's member");
  }
  // The CRC and sizes go into the local header written at the start.
  std::string fields;
  Put32(fields, crc);
  // In a small member the CRC and both sizes lie side by side and are patched as 12 bytes; in a
  // large one the 32-bit sizes keep their markers and only the CRC is patched here.
  if (!member.large) {
    Put32(fields, static_cast<uint32_t>(member.packed));
    Put32(fields, static_cast<uint32_t>(member.size));
  }
  std::string sizes;
  Put64(sizes, member.size);
  Put64(sizes, member.packed);
  // The 4 skips the extra field's id and length. With a 5-byte name in a member at offset 0, the
  // sizes start at 30 + 5 + 4 = 39.
  const uint64_t zip64At = member.offset + kLocalHeaderSize + member.name.size() + 4;
  const auto patch = [&](uint64_t at, const std::string& bytes) {
    // The archive position of the buffer's first byte. With offset_ at 3000000 and 400000 bytes
    // buffered it is 2600000, so a patch at 2600100 goes to index 100.
    const uint64_t buffered = offset_ - buffer_.size();
    if (at >= buffered) {
      buffer_.replace(at - buffered, bytes.size(), bytes);
      return;
    }
    // A patch may begin in the file and end in the buffer, so all is written out first. pwrite
    // then leaves the descriptor's position at the end, where the next flush goes on.
    flush();
    if (::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(bytes.size())) {
      fail(std::strerror(errno));
    }
  };
  patch(member.offset + kCrcAt, fields);
  if (member.large) patch(zip64At, sizes);
}

void ZipFile::finish() {
  const uint64_t directoryStart = offset_;
  for (const Member& m : members_) {
    const bool zip64Sizes = m.large || m.size >= kMax32 || m.packed >= kMax32;
    const bool zip64Offset = m.offset >= kMax32;
    std::string extra;
    if (zip64Sizes || zip64Offset) {
      Put16(extra, kZip64Field);
      // The field holds just the values whose 32-bit places carry the marker, in fixed order: 8
      // bytes for an offset alone, 24 for both sizes and the offset.
      Put16(extra, static_cast<uint16_t>(8 * ((zip64Sizes ? 2 : 0) + (zip64Offset ? 1 : 0))));
      if (zip64Sizes) {
        Put64(extra, m.size);
        Put64(extra, m.packed);
      }
      if (zip64Offset) Put64(extra, m.offset);
    }
    const uint16_t version = extra.empty() ? kVersion : kZip64Version;
    std::string h;
    Put32(h, kCentralSignature);
    Put16(h, version);  // made by: the same version, MS-DOS attributes
    Put16(h, version);
    Put16(h, 0);
    Put16(h, kDeflated);
    Put16(h, kTime);
    Put16(h, kDate);
    Put32(h, m.crc);
    Put32(h, zip64Sizes ? kMax32 : static_cast<uint32_t>(m.packed));
    Put32(h, zip64Sizes ? kMax32 : static_cast<uint32_t>(m.size));
    Put16(h, static_cast<uint16_t>(m.name.size()));
    Put16(h, static_cast<uint16_t>(extra.size()));
    Put16(h, 0);  // comment
    Put16(h, 0);  // disk
    Put16(h, 0);  // internal attributes
    Put32(h, 0);  // external attributes
    Put32(h, zip64Offset ? kMax32 : static_cast<uint32_t>(m.offset));
    h += m.name;
    h += extra;
    put(h);
  }
  const uint64_t directorySize = offset_ - directoryStart;
  const uint64_t count = members_.size();
  std::string end;
  if (count >= kMax16 || directoryStart >= kMax32 || directorySize >= kMax32) {
    // The locator below has to point at this record, so its position is taken before anything is
    // added.
    const uint64_t zip64End = offset_;
    Put32(end, kZip64EndSignature);
    // Two versions of 2 bytes, two disk numbers of 4 and four values of 8: 4 + 8 + 32 = 44.
    Put64(end, 44);  // the record's size after this field
    Put16(end, kZip64Version);
    Put16(end, kZip64Version);
    Put32(end, 0);
    Put32(end, 0);
    Put64(end, count);
    Put64(end, count);
    Put64(end, directorySize);
    Put64(end, directoryStart);
    Put32(end, kZip64LocatorSignature);
    Put32(end, 0);
    Put64(end, zip64End);
    Put32(end, 1);
  }
  Put32(end, kEndSignature);
  Put16(end, 0);
  Put16(end, 0);
  // The count is written twice, for this disk and for the whole archive, which are the same in an
  // archive of one file.
  Put16(end, count >= kMax16 ? kMax16 : static_cast<uint16_t>(count));
  Put16(end, count >= kMax16 ? kMax16 : static_cast<uint16_t>(count));
  Put32(end, Field32(directorySize));
  Put32(end, Field32(directoryStart));
  Put16(end, 0);
  put(end);
  flush();
  const int fd = fd_;
  // Cleared before the close, so that the destructor neither closes the descriptor again nor
  // removes the finished file.
  fd_ = -1;
  // The rename comes last, after every byte is written and the close has succeeded, so until then
  // a file of an earlier save keeps its name and content.
  if (::close(fd) != 0 || (!part_.empty() && ::rename(part_.c_str(), path_.c_str()) != 0)) {
    // Kept because the unlink may overwrite errno before the message is made.
    const int error = errno;
    ::unlink(writtenName().c_str());
    fail(std::strerror(error));
  }
}

}  // namespace quellar::workbook::detail
