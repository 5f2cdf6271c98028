// Masking of a secret that an error message quotes from a statement.
#include "quellar/server/masked_statement.h"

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

}  // namespace

MaskedStatement::MaskedStatement(std::string_view before, std::string_view secret, std::string_view after)
    : sent_(std::string(before).append(secret).append(after)),
      shown_(std::string(before).append(kSecretMask).append(after)),
      begin_(before.size()),
      end_(before.size() + secret.size()) {}

std::string MaskedStatement::mask(std::string_view text) const {
  std::string_view sent(sent_);
  std::string_view secret = sent.substr(begin_, end_ - begin_);
  if (secret.empty()) return std::string(text);
  std::string_view context = sent.substr(begin_ - std::min(begin_, kContext), std::min(begin_, kContext));

  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, context.size()) == context) {
      size_t quoted = CommonPrefix(text.substr(i + context.size()), secret);
      // Without bytes before the secret only the whole secret counts.
      if (quoted > 0 && (!context.empty() || quoted == secret.size())) {
        out.append(context).append(kSecretMask);
        i += context.size() + quoted;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace quellar
