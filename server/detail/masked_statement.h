// A statement that carries a secret (a password literal), kept together with
// the form shown in traces and error texts, where the secret is masked.
#pragma once

#include <string>
#include <string_view>

namespace quellar {

/// What stands in a shown statement in place of a secret.
inline constexpr std::string_view kSecretMask = "********";

/// The statement as sent and as shown; they differ only in the secret's bytes.
struct MaskedStatement {
  std::string sent;
  std::string shown;

  bool masks() const { return sent != shown; }
  /// `text` (an error message of the server, say) with every secret byte it
  /// quotes from the sent statement replaced by the mask: a stretch counts as
  /// quoted when it repeats the bytes just before the secret and goes on
  /// into the secret, so that a quotation cut short inside the secret is
  /// masked as well.
  std::string mask(std::string_view text) const;
};

}  // namespace quellar
