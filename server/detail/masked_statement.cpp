// Masking of a secret that an error message quotes from a statement.
#include "server/detail/masked_statement.h"

#include <algorithm>

namespace quellar {
namespace {

// Bytes of the statement before the secret that a quotation must repeat:
// enough to tell a quotation of the statement ("BY '") from a chance match.
constexpr size_t kContext = 4;

size_t CommonPrefix(std::string_view a, std::string_view b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

size_t CommonSuffix(std::string_view a, std::string_view b, size_t prefix) {
  size_t n = 0;
  while (n + prefix < a.size() && n + prefix < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

}  // namespace

std::string MaskedStatement::mask(std::string_view text) const {
  if (!masks()) return std::string(text);
  size_t begin = CommonPrefix(sent, shown);
  size_t end = sent.size() - CommonSuffix(sent, shown, begin);
  std::string_view sentView(sent);
  std::string_view secret = sentView.substr(begin, end - begin);
  std::string_view context = sentView.substr(begin - std::min(begin, kContext), std::min(begin, kContext));
  std::string_view masked = std::string_view(shown).substr(begin, shown.size() - (sent.size() - end) - begin);

  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, context.size()) == context) {
      size_t quoted = CommonPrefix(text.substr(i + context.size()), secret);
      // Without context only the whole secret counts as quoted.
      if (quoted > 0 && (!context.empty() || quoted == secret.size())) {
        out.append(context).append(masked);
        i += context.size() + quoted;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace quellar
