// Texts from one encoding into another (a connection's character set into a
// table's code page or UTF-8, a table's code page back into a connection's
// set), through the C library's iconv. Nothing is lost in silence: every
// character the target cannot hold, and every byte the source does not
// define, is counted and the first one kept, so that the caller can report
// it; the converted text holds a substitute in its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/character_sets.h"

namespace quellar {

/// A character a conversion could not carry over.
struct LostCharacter {
  /// The character, or for a byte the source does not define, that byte.
  char32_t codePoint = 0;
  /// True when `codePoint` is a byte of the source that names no character
  /// (or starts no complete one) in its encoding.
  bool undefinedByte = false;

  bool operator==(const LostCharacter&) const = default;
};

/// How a lost character is named in reports: "U+00E9 (é)" with the
/// character in UTF-8, "U+0007" for a control character, "byte 0x81" for an
/// undefined byte.
std::string DescribeLostCharacter(const LostCharacter& lost);

/// What one conversion lost.
struct ConversionLoss {
  size_t count = 0;                    ///< characters replaced by the substitute
  std::optional<LostCharacter> first;  ///< the first of them

  bool operator==(const ConversionLoss&) const = default;
};

class TextConverter {
 public:
  /// The converter from `from` to `to`; null when the C library has no
  /// converter for one of them.
  static std::unique_ptr<TextConverter> Make(const Encoding& from, const Encoding& to);
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  /// Whether both encodings give every byte the same character, so that
  /// texts pass as they are (and nothing is checked).
  bool passesThrough() const { return passThrough_; }

  /// What stands in the target for a character it cannot hold: "?" in a
  /// code page, U+FFFD (the replacement character) in UTF-8.
  std::string_view substitute() const { return substitute_; }

  /// Appends `text`, converted, to `out`, and says what was lost: each
  /// character the target has no bytes for, and each byte the source does
  /// not define, becomes one substitute.
  ConversionLoss Convert(std::string_view text, std::string& out);

 private:
  // How one side is converted: UTF-8 by hand, a single-byte encoding by
  // tables built from the C library's own at construction, anything else
  // by the C library on every call.
  enum class Side : uint8_t { kUtf8, kTable, kLibrary };
  static constexpr char32_t kUndefined = 0xFFFFFFFF;
  // Code point to byte of a single-byte target, in pages of 256 code points;
  // -1 where the target has no byte.
  using BytePage = std::array<int16_t, 256>;

  TextConverter() = default;
  bool buildDecoder(const Encoding& from);
  bool buildEncoder(const Encoding& to);
  // Appends the code point in the target; false (nothing appended) when the
  // target has no bytes for it.
  bool encodeTable(char32_t codePoint, std::string& out) const;
  // `utf8`, which is UTF-8 but may hold malformed bytes, into the target.
  void encodeUtf8(std::string_view utf8, std::string& out, ConversionLoss& loss);
  void lose(const LostCharacter& lost, std::string& out, ConversionLoss& loss) const;

  bool passThrough_ = false;
  Side decodeSide_ = Side::kUtf8;
  Side encodeSide_ = Side::kUtf8;
  std::array<char32_t, 256> decodeTable_{};             // kTable: byte to code point, kUndefined where none
  std::vector<std::unique_ptr<BytePage>> encodePages_;  // kTable, for the code points up to U+FFFF
  bool asciiDecoded_ = true;                            // the source's bytes 0 to 0x7F are ASCII
  bool asciiEncoded_ = true;                            // the target's bytes 0 to 0x7F are ASCII
  void* decoder_ = nullptr;                             // kLibrary: the source into UTF-8 (an iconv_t)
  void* encoder_ = nullptr;                             // kLibrary: UTF-8 into the target
  std::string pivot_;                                   // a library source's text in UTF-8
  std::string substitute_;
};

}  // namespace quellar
