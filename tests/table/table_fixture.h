// Table and memo files built byte by byte from the published layouts of
// dBase III and IV, FoxPro 2.x and Visual FoxPro, for the reader's tests:
// versions and field types that no program on the test machine writes, and
// damaged files made from good ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quellar::table::test {

inline std::string LeBytes(uint64_t value, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

inline std::string BeBytes(uint64_t value, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[size - 1 - i] = static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

inline std::string DoubleBytes(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return LeBytes(bits, 8);
}

/// `text` padded with blanks on the right (or, `left`, on the left) to `size`.
inline std::string Pad(std::string_view text, size_t size, bool left = false) {
  if (text.size() > size) throw std::length_error("fixture value longer than its field");
  const std::string blanks(size - text.size(), ' ');
  return left ? blanks + std::string(text) : std::string(text) + blanks;
}

enum class FixtureMemoFormat { kDbase3, kDbase4, kFoxPro };

/// A memo file of one layout, its values added one after another.
class FixtureMemo {
 public:
  explicit FixtureMemo(FixtureMemoFormat format, uint32_t blockSize = 512) : format_(format), blockSize_(blockSize) {
    bytes_.assign(512, '\0');
    if (format_ == FixtureMemoFormat::kDbase4) bytes_.replace(20, 2, LeBytes(blockSize_, 2));
    if (format_ == FixtureMemoFormat::kFoxPro) bytes_.replace(6, 2, BeBytes(blockSize_, 2));
    // The header takes whole blocks.
    bytes_.resize((512 + blockSize_ - 1) / blockSize_ * blockSize_, '\0');
    writeNextFree();
  }

  /// Adds a value (FoxPro: of block type `type`, 1 text, 0 picture, 2
  /// object) and returns its block number.
  uint32_t add(std::string_view data, uint32_t type = 1) {
    const uint32_t block = static_cast<uint32_t>(bytes_.size() / blockSize_);
    switch (format_) {
      case FixtureMemoFormat::kDbase3:
        bytes_ += std::string(data) + "\x1A\x1A";
        break;
      case FixtureMemoFormat::kDbase4:
        bytes_ += std::string("\xFF\xFF\x08\x00", 4) + LeBytes(data.size() + 8, 4) + std::string(data);
        break;
      case FixtureMemoFormat::kFoxPro:
        bytes_ += BeBytes(type, 4) + BeBytes(data.size(), 4) + std::string(data);
        break;
    }
    bytes_.resize((bytes_.size() + blockSize_ - 1) / blockSize_ * blockSize_, '\0');
    writeNextFree();
    return block;
  }

  const std::string& bytes() const { return bytes_; }

 private:
  void writeNextFree() {
    const uint64_t next = bytes_.size() / blockSize_;
    bytes_.replace(0, 4, format_ == FixtureMemoFormat::kFoxPro ? BeBytes(next, 4) : LeBytes(next, 4));
  }

  FixtureMemoFormat format_;
  uint32_t blockSize_;
  std::string bytes_;
};

struct FixtureField {
  std::string name;
  char type;
  uint32_t length;
  uint8_t decimals = 0;
  uint8_t flags = 0;  ///< Visual FoxPro: 1 hidden, 2 nullable, 4 binary
};

/// A table file: its version, code page byte, fields and records.
struct FixtureTable {
  uint8_t version = 0x03;
  uint8_t languageDriver = 0;
  std::vector<FixtureField> fields;
  std::vector<std::string> records;  ///< each its deletion flag and field bytes

  bool visual() const { return version == 0x30 || version == 0x31 || version == 0x32; }

  uint32_t recordLength() const {
    uint32_t length = 1;
    for (const FixtureField& field : fields) length += field.length;
    return length;
  }

  /// Appends a record of the fields' bytes, checking each length.
  void add(const std::vector<std::string>& values, bool deleted = false) {
    if (values.size() != fields.size()) throw std::length_error("fixture record of another field count");
    std::string record(1, deleted ? '*' : ' ');
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i].size() != fields[i].length) throw std::length_error("fixture value of another field length");
      record += values[i];
    }
    records.push_back(std::move(record));
  }

  std::string bytes() const {
    const uint32_t headerLength = static_cast<uint32_t>(32 + 32 * fields.size() + 1 + (visual() ? 263 : 1));
    std::string out(32, '\0');
    out[0] = static_cast<char>(version);
    out[1] = 126;  // 2026-12-21
    out[2] = 12;
    out[3] = 21;
    out.replace(4, 4, LeBytes(records.size(), 4));
    out.replace(8, 2, LeBytes(headerLength, 2));
    out.replace(10, 2, LeBytes(recordLength(), 2));
    bool memo = false;
    uint32_t offset = 1;
    for (const FixtureField& field : fields) {
      std::string descriptor(32, '\0');
      descriptor.replace(0, field.name.size(), field.name);
      descriptor[11] = field.type;
      if (visual()) descriptor.replace(12, 4, LeBytes(offset, 4));
      descriptor[16] = static_cast<char>(field.length & 0xFF);
      descriptor[17] = static_cast<char>(field.type == 'C' ? field.length >> 8 : field.decimals);
      descriptor[18] = static_cast<char>(field.flags);
      out += descriptor;
      offset += field.length;
      memo = memo || field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W';
    }
    if (visual() && memo) out[28] = 0x02;
    out[29] = static_cast<char>(languageDriver);
    out += '\x0D';
    out.append(headerLength - out.size(), '\0');
    for (const std::string& record : records) out += record;
    out += '\x1A';
    return out;
  }
};

}  // namespace quellar::table::test
