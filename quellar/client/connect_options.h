// The connection options that MYSQLCONNECT takes in its hash beside its six
// arguments (quellar/client/connect.h lists what each one does): every key once,
// with the kind of value it takes and the place it fills, for each layer
// that reads or writes the options.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar {

/// The options in the client library's terms; an empty text or 0 leaves the
/// library's default.
struct ConnectOptions {
  std::string charset;
  std::string socket;
  bool tls = false;  ///< TLS required; any of the three files or tlsVerify implies it
  std::string tlsCa;
  std::string tlsCert;
  std::string tlsKey;
  bool tlsVerify = false;  ///< the server's certificate must verify against tlsCa and name the host
  unsigned connectTimeout = 0;
  unsigned readTimeout = 0;
  unsigned writeTimeout = 0;

  /// Whether the options ask for TLS: tls, tlsVerify or any of the files.
  bool TlsAsked() const { return tls || tlsVerify || !tlsCa.empty() || !tlsCert.empty() || !tlsKey.empty(); }
};

/// The kind of value an option key takes.
enum class ConnectOptionKind {
  kText,     ///< a text
  kLogical,  ///< a logical
  kSeconds,  ///< a whole number of seconds from 0 (the library's default) up
};

/// One option key: its name, its kind and the member of ConnectOptions it
/// fills (the one of its kind; the others are null).
struct ConnectOptionKey {
  std::string_view name;
  ConnectOptionKind kind;
  std::string ConnectOptions::*text = nullptr;
  bool ConnectOptions::*logical = nullptr;
  unsigned ConnectOptions::*seconds = nullptr;
};

/// The keys, in the order quellar/client/connect.h lists them.
inline constexpr std::array<ConnectOptionKey, 10> kConnectOptionKeys = {{
    {"charset", ConnectOptionKind::kText, &ConnectOptions::charset},
    {"socket", ConnectOptionKind::kText, &ConnectOptions::socket},
    {"tls", ConnectOptionKind::kLogical, nullptr, &ConnectOptions::tls},
    {"tls_ca", ConnectOptionKind::kText, &ConnectOptions::tlsCa},
    {"tls_cert", ConnectOptionKind::kText, &ConnectOptions::tlsCert},
    {"tls_key", ConnectOptionKind::kText, &ConnectOptions::tlsKey},
    {"tls_verify", ConnectOptionKind::kLogical, nullptr, &ConnectOptions::tlsVerify},
    {"connect_timeout", ConnectOptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::connectTimeout},
    {"read_timeout", ConnectOptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::readTimeout},
    {"write_timeout", ConnectOptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::writeTimeout},
}};

/// The key of that name, compared without regard to case; null for none.
const ConnectOptionKey* FindConnectOptionKey(std::string_view name);

/// Reads a hash of options (NIL: none) into `out`. An unknown key, or a value
/// of another kind than the key takes, gives false with that key in `bad`
/// ("options" when the value is no hash).
bool ReadConnectOptions(const Value& options, ConnectOptions& out, std::string& bad);

}  // namespace quellar
