// A statement that carries a secret (a password literal), with the form shown
// in traces and error texts, where the secret is masked.
#pragma once

#include <string>
#include <string_view>

namespace quellar {

/// What stands in a shown statement in place of a secret.
inline constexpr std::string_view kSecretMask = "********";

class MaskedStatement {
 public:
  MaskedStatement() = default;
  /// The statement `before` + `secret` + `after`.
  MaskedStatement(std::string_view before, std::string_view secret, std::string_view after);

  /// The statement as the server receives it.
  const std::string& sent() const { return sent_; }
  /// The statement with the mask in place of the secret.
  const std::string& shown() const { return shown_; }
  /// `text` (an error message of the server, say) with every part of the
  /// secret that it quotes from the sent statement replaced by the mask. A
  /// stretch counts as quoted when it repeats the bytes just before the
  /// secret and goes on into the secret, so that a quotation cut short
  /// inside the secret is masked as well.
  std::string mask(std::string_view text) const;

 private:
  std::string sent_;
  std::string shown_;
  size_t begin_ = 0;  // the secret's bytes in sent_
  size_t end_ = 0;
};

}  // namespace quellar
