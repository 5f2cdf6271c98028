// Byte-string operations of the value layer. Text is bytes: no character set
// is implied, and case conversion touches the ASCII letters only.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quellar {

bool IsBlankByte(char c);  ///< blank, tab, carriage return or line feed
/// Empty as a value: length 0 or made only of blanks, tabs, CR and LF.
bool IsEmptyText(std::string_view s);

/// Leading blanks, tabs, CR and LF and trailing blanks removed (trailing tabs stay).
std::string AllTrim(std::string_view s);
std::string RTrim(std::string_view s);  ///< trailing blanks removed
std::string LTrim(std::string_view s);  ///< leading blanks, tabs, CR and LF removed
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
char LowerByte(char c);
/// Blanks appended up to n bytes, or cut to the first n bytes.
std::string PadR(std::string_view s, size_t n);
std::string PadL(std::string_view s, size_t n);
std::string Space(size_t n);
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
/// Split at every separator; two separators in a row give an empty piece.
std::vector<std::string> Split(std::string_view s, std::string_view separator);

/// 1-based start (negative counts from the end, 0 counts as 1); without a
/// length, the rest of the text; a length is clipped to the text, and a
/// negative one gives "".
std::string SubStr(std::string_view s, long start, long length = std::numeric_limits<long>::max());
std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
/// 1-based position of `needle` in `s`, 0 when absent (an empty needle gives 0).
size_t At(std::string_view needle, std::string_view s);
size_t RAt(std::string_view needle, std::string_view s);
/// Whether `needle` occurs in `s` (case-sensitive); as At, an empty needle
/// occurs nowhere.
bool Contains(std::string_view s, std::string_view needle);

/// Plain equality: `left` begins with `right`; an empty right equals every
/// left text, an empty left equals only an empty right.
bool PlainEquals(std::string_view left, std::string_view right);
/// Ordering of texts: bytes as unsigned over the shorter length; a left text
/// that begins with the right one counts as equal. -1, 0 or 1.
int TextCompare(std::string_view left, std::string_view right);
/// Case-insensitive (ASCII) byte order, for case-insensitive hash keys.
int CaseInsensitiveCompare(std::string_view a, std::string_view b);
bool CaseInsensitiveEquals(std::string_view a, std::string_view b);

}  // namespace quellar
