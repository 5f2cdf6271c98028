#include "quellar/table/memo_reader.h"

#include <algorithm>
#include <array>

namespace quellar::table {
namespace {

constexpr uint32_t kHeaderSize = 512;
constexpr char kTextEnd = 0x1A;
// A dBase III text is read in pieces of this many bytes until its end mark.
constexpr size_t kPiece = 4096;

uint32_t Be32(const char* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(at[i]);
  return value;
}

uint32_t Le32(const char* at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(at[i]);
  return value;
}

std::string Num(uint64_t number) { return std::to_string(number); }

}  // namespace

std::variant<std::unique_ptr<MemoReader>, std::string> MemoReader::Open(std::unique_ptr<FileSource> file,
                                                                        MemoFormat format) {
  std::array<char, kHeaderSize> header{};
  // A dBase III memo file without texts may be shorter than its header
  // block: only its first 4 bytes are needed.
  const uint64_t needed = format == MemoFormat::kDbase3 ? 4 : kHeaderSize;
  if (file->size() < needed || !file->readAt(0, std::span(header.data(), needed))) {
    return "the memo file holds " + Num(file->size()) + " bytes, fewer than its header";
  }
  uint32_t blockSize = 512;
  if (format == MemoFormat::kDbase4) {
    const uint32_t stated = static_cast<uint8_t>(header[20]) | static_cast<uint32_t>(static_cast<uint8_t>(header[21]))
                                                                   << 8;
    if (stated != 0) blockSize = stated;
  } else if (format == MemoFormat::kFoxPro) {
    blockSize = static_cast<uint32_t>(static_cast<uint8_t>(header[6])) << 8 | static_cast<uint8_t>(header[7]);
    if (blockSize == 0) return std::string("the memo file's header gives a block size of 0");
  }
  return std::unique_ptr<MemoReader>(new MemoReader(std::move(file), format, blockSize, kHeaderSize));
}

bool MemoReader::read(uint32_t block, std::string& out, std::string& fault) {
  out.clear();
  const uint64_t start = static_cast<uint64_t>(block) * blockSize_;
  const uint64_t size = file_->size();
  const std::string where = "the memo at block " + Num(block);
  if (start < headerSize_) {
    fault = where + " lies in the memo file's header";
    return false;
  }
  if (start >= size) {
    fault = where + " lies past the memo file's end";
    return false;
  }
  if (format_ == MemoFormat::kDbase3) return readMarked(start, out, fault);

  char head[8];
  if (!file_->readAt(start, head)) {
    fault = where + " has no whole block header";
    return false;
  }
  uint64_t length;
  if (format_ == MemoFormat::kDbase4) {
    if (!(static_cast<uint8_t>(head[0]) == 0xFF && static_cast<uint8_t>(head[1]) == 0xFF && head[2] == 0x08 &&
          head[3] == 0x00)) {
      return readMarked(start, out, fault);
    }
    // The length counts the eight bytes of the block header.
    const uint32_t stated = Le32(head + 4);
    if (stated < 8) {
      fault = where + " gives the length " + Num(stated) + ", less than its own header";
      return false;
    }
    length = stated - 8;
  } else {
    const uint32_t type = Be32(head);
    if (type > 2) {
      fault = where + " has the block type " + Num(type) + ", which names no kind of memo";
      return false;
    }
    length = Be32(head + 4);
  }
  if (length > size - start - 8) {
    fault = where + " gives the length " + Num(length) + ", past the memo file's end";
    return false;
  }
  out.resize(length);
  if (!file_->readAt(start + 8, out)) {
    fault = where + " cannot be read (system error " + Num(file_->error()) + ")";
    return false;
  }
  return true;
}

bool MemoReader::readMarked(uint64_t start, std::string& out, std::string& fault) {
  const uint64_t size = file_->size();
  uint64_t at = start;
  size_t searched = 0;
  while (at < size) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, size - at));
    const size_t old = out.size();
    out.resize(old + piece);
    if (!file_->readAt(at, std::span(out.data() + old, piece))) {
      fault =
          "the memo at block " + Num(start / blockSize_) + " cannot be read (system error " + Num(file_->error()) + ")";
      return false;
    }
    at += piece;
    // A text ends with two marks. Texts start at block boundaries, and the
    // second mark of a text that fills its last block but for one byte lies
    // in the next block's first byte, which the next text takes: a mark in
    // the last byte of a block ends a text too. A lone mark elsewhere is
    // the text's own byte.
    size_t judged = out.size();  // the marks before this are the text's own bytes
    for (size_t end = out.find(kTextEnd, searched); end != std::string::npos; end = out.find(kTextEnd, end + 1)) {
      const bool blockEnds = (start + end + 1) % blockSize_ == 0;
      if (!blockEnds && end + 1 == out.size()) {
        judged = end;  // the byte after it comes with the next piece
        break;
      }
      if (blockEnds || out[end + 1] == kTextEnd) {
        out.resize(end);
        return true;
      }
    }
    searched = judged;
  }
  const size_t end = out.find(kTextEnd);
  if (end == std::string::npos) {
    fault = "the memo at block " + Num(start / blockSize_) + " has no end mark before the memo file's end";
    out.clear();
    return false;
  }
  out.resize(end);
  return true;
}

}  // namespace quellar::table
