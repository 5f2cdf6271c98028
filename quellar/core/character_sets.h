// The encodings texts travel in: the dBase code pages a table file may be
// written in, each with its language-driver byte (header offset 29), and the
// server's character sets a connection may send and receive texts in. Both
// the writers and the readers of table files take their code pages from
// here, so that a byte written by one side means the same to the other.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quellar {

/// A run of bytes of a single-byte encoding whose characters are not the
/// ones the C library's converter gives them: bytes first to first + count
/// - 1 stand for the code points from codePoint on.
struct ByteRun {
  uint8_t first;
  uint8_t count;
  char32_t codePoint;
};

/// How the bytes of an encoding become characters.
struct Encoding {
  /// The name of the C library's converter (iconv) for it: "CP437", "UTF-8".
  std::string_view converterName;
  /// The most bytes one character takes: 1 for single-byte encodings.
  uint8_t maxBytes;
  /// Bytes whose character differs from the converter's; single-byte only.
  std::span<const ByteRun> ownBytes;

  /// Whether two encodings give every byte the same character.
  bool sameAs(const Encoding& other) const;
};

/// UTF-8: the texts of a table without a code page, of workbooks and, by
/// default, of text files.
const Encoding& Utf8Encoding();

/// A dBase code page.
struct CodePage {
  int number;              ///< the page's number: 437, 850, 1252, 10000 (Macintosh) ...
  uint8_t driver;          ///< the language-driver byte that names it in a table header
  std::string_view title;  ///< "US MS-DOS", "Windows ANSI" ...
  Encoding encoding;
};

/// Every code page offered for table files, by number.
std::span<const CodePage> CodePages();
/// The code page of a number; null when none is offered under it.
const CodePage* FindCodePage(int number);
/// The code page a language-driver byte names. Several bytes name one page
/// (dBase gave each language its own byte); the page's own byte, and the
/// other bytes readers know for it, are all found. Null for 0 and for bytes
/// of no offered page.
const CodePage* CodePageOfDriver(uint8_t driver);

/// A character set of the server.
struct CharacterSet {
  std::string_view name;  ///< as the server names it: "utf8mb4", "latin1", "cp1251" ...
  /// The dBase code page that holds the same texts (latin1: 1252), which a
  /// table takes when its texts arrive in this set and no page was chosen;
  /// 0 when dBase has none for it.
  int codePage;
  Encoding encoding;
};

/// The character set of a server name, compared without regard to case
/// ("utf8" is utf8mb3, as the server takes it); null for sets whose texts
/// this library cannot convert (binary, ucs2, the rare single-byte sets).
const CharacterSet* FindCharacterSet(std::string_view name);
/// Every set FindCharacterSet knows.
std::span<const CharacterSet> CharacterSets();

}  // namespace quellar
