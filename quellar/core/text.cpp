/*
 * Trims, pads, searches, splits and compares byte strings without shared state, so calls may come
 * in any order. Emptiness and leading trims count tabs and line ends as blank, while trailing
 * trims remove blanks only; a lone tab is therefore empty, yet survives a right trim. Searches
 * answer 1-based positions with 0 for absent, which the containment test relies on.
 */
#include "quellar/core/text.h"

#include <algorithm>

namespace quellar {

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsEmptyText(std::string_view s) { return std::all_of(s.begin(), s.end(), IsBlankByte); }

std::string LTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlankByte(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string AllTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlankByte(s[b])) ++b;
  // The end never moves below the start, so the unsigned length cannot wrap for a text made only
  // of blanks.
  size_t e = s.size();
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerByte(c);
  return out;
}

std::string PadR(std::string_view s, size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  out.resize(n, ' ');
  return out;
}

std::string PadL(std::string_view s, size_t n) {
  // A text that is too long keeps its first bytes, not its last: "12345" at width 3 gives "123".
  if (s.size() >= n) return std::string(s.substr(0, n));
  return std::string(n - s.size(), ' ') + std::string(s);
}

std::string Space(size_t n) { return std::string(n, ' '); }

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without advancing, and the loop would never
  // end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // The search resumes behind the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(separator, pos);
    if (hit == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  // The rest is added even when empty, so "a," gives "a" and "", and an empty text gives one empty
  // piece.
  parts.emplace_back(s.substr(pos));
  return parts;
}

std::string SubStr(std::string_view s, long start, long length) {
  long size = static_cast<long>(s.size());
  // With size 5, start -2 becomes 4, the second character from the end; a start before the text is
  // raised to 1.
  if (start < 0) start = std::max(size + start + 1, 1L);
  if (start == 0) start = 1;
  if (start > size) return "";
  long avail = size - start + 1;
  if (length <= 0) return "";
  // Clipping to what remains avoids adding start and length, which would overflow with the default
  // length.
  long n = std::min(length, avail);
  return std::string(s.substr(start - 1, n));
}

std::string Left(std::string_view s, long n) { return n <= 0 ? "" : std::string(s.substr(0, n)); }

std::string Right(std::string_view s, long n) {
  if (n <= 0) return "";
  size_t k = std::min<size_t>(n, s.size());
  return std::string(s.substr(s.size() - k));
}

size_t At(std::string_view needle, std::string_view s) {
  if (needle.empty()) return 0;
  size_t hit = s.find(needle);
  return hit == std::string_view::npos ? 0 : hit + 1;
}

size_t RAt(std::string_view needle, std::string_view s) {
  if (needle.empty()) return 0;
  size_t hit = s.rfind(needle);
  return hit == std::string_view::npos ? 0 : hit + 1;
}

bool Contains(std::string_view s, std::string_view needle) { return At(needle, s) != 0; }

// The order of arguments matters: "abc" equals "ab", but "ab" does not equal "abc".
bool PlainEquals(std::string_view left, std::string_view right) {
  if (right.empty()) return true;
  return left.size() >= right.size() && left.compare(0, right.size(), right) == 0;
}

int TextCompare(std::string_view left, std::string_view right) {
  size_t n = std::min(left.size(), right.size());
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, bytes from 0x80 up would otherwise sort before the ASCII letters.
    auto a = static_cast<unsigned char>(left[i]), b = static_cast<unsigned char>(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // Swapping the arguments does not simply flip the sign: "ab" against "abc" gives -1, the reverse
  // gives 0.
  return left.size() < right.size() ? -1 : 0;
}

int CaseInsensitiveCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(LowerByte(a[i])), y = static_cast<unsigned char>(LowerByte(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Here a longer left text does rank higher, so 0 means equal length and content apart from ASCII
  // case.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool CaseInsensitiveEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CaseInsensitiveCompare(a, b) == 0;
}

}  // namespace quellar
