#include "quellar/platform/automation/detail/local_forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "quellar/core/text.h"

namespace quellar::platform::automation::detail {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

bool NameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Copies `text`, replacing in one pass every occurrence of a pair's first
// text by its second where `fits` accepts it, except inside the parts `skip`
// measures (it returns the length of a part to copy unchanged at a position,
// 0 for none).
template <class Skip, class Fits>
std::string Swap(std::string_view text, const Pairs& pairs, Skip skip, Fits fits) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t kept = skip(text, i)) {
      out.append(text.substr(i, kept));
      i += kept;
      continue;
    }
    bool replaced = false;
    for (const auto& [from, to] : pairs) {
      if (!from.empty() && text.substr(i).starts_with(from) && fits(text, i, from.size())) {
        out += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// A quoted part up to its closing quote (or the end).
size_t QuotedLength(std::string_view text, size_t i) {
  if (text[i] != '"') return 0;
  const size_t close = text.find('"', i + 1);
  return close == std::string_view::npos ? text.size() - i : close - i + 1;
}

bool Anywhere(std::string_view, size_t, size_t) { return true; }

bool DigitPlaceholder(char c) { return c == '0' || c == '#' || c == '?'; }

// A separator of a number format stands next to a digit placeholder; in a date
// format ("dd.mm.yyyy") the same character is a literal.
bool BesideDigits(std::string_view text, size_t at, size_t length) {
  return (at > 0 && DigitPlaceholder(text[at - 1])) ||
         (at + length < text.size() && DigitPlaceholder(text[at + length]));
}

size_t FormatPartLength(std::string_view text, size_t i) {
  if (text[i] == '\\') return std::min<size_t>(2, text.size() - i);
  if (text[i] == '[') {
    const size_t close = text.find(']', i);
    return close == std::string_view::npos ? text.size() - i : close - i + 1;
  }
  return QuotedLength(text, i);
}

Pairs SeparatorPairs(const NumberSeparators& separators, bool toLocal) {
  Pairs pairs = {{".", separators.decimal}, {",", separators.thousands}};
  if (!toLocal) {
    for (auto& [english, local] : pairs) std::swap(english, local);
  }
  return pairs;
}

std::string NumberFormatSwap(std::string_view format, const Conventions& local, bool toLocal) {
  return Swap(format, SeparatorPairs(local.separators, toLocal), FormatPartLength, BesideDigits);
}

// Separators first, outside quoted text; then the sum function's name, where a
// name is followed by its parenthesis.
std::string FormulaSwap(std::string_view formula, const Conventions& local, bool toLocal) {
  Pairs pairs;
  if (local.separators.decimal == ",") {
    pairs = {{",", ";"}, {".", ","}};
    if (!toLocal) pairs = {{";", ","}, {",", "."}};
  }
  const std::string swapped = Swap(formula, pairs, QuotedLength, Anywhere);
  const std::string from = toLocal ? "SUM" : local.words.sum;
  const std::string to = toLocal ? local.words.sum : "SUM";
  std::string out;
  size_t i = 0;
  while (i < swapped.size()) {
    if (const size_t kept = QuotedLength(swapped, i)) {
      out.append(swapped, i, kept);
      i += kept;
      continue;
    }
    if (!NameByte(swapped[i])) {
      out += swapped[i++];
      continue;
    }
    size_t end = i;
    while (end < swapped.size() && NameByte(swapped[end])) ++end;
    const std::string_view name = std::string_view(swapped).substr(i, end - i);
    const bool call = end < swapped.size() && swapped[end] == '(';
    out += call && CaseInsensitiveEquals(name, from) ? to : std::string(name);
    i = end;
  }
  return out;
}

}  // namespace

std::string NumberFormatFromLocal(std::string_view format, const Conventions& local) {
  return NumberFormatSwap(format, local, false);
}

std::string NumberFormatToLocal(std::string_view format, const Conventions& local) {
  return NumberFormatSwap(format, local, true);
}

std::string FormulaFromLocal(std::string_view formula, const Conventions& local) {
  return FormulaSwap(formula, local, false);
}

std::string FormulaToLocal(std::string_view formula, const Conventions& local) {
  return FormulaSwap(formula, local, true);
}

}  // namespace quellar::platform::automation::detail
