/*
 * Connection options pass through here in two steps. ReadConnectOptions matches each key of the
 * caller's hash against a fixed table, and Store checks the value's kind and writes it to the
 * ConnectOptions field the table names. ApplyConnectOptions later hands the filled fields to the
 * client library, between creating the connection object and connecting. The first step needs no
 * library, so bad input is found before any connection object exists.
 */
#include "client/detail/connect_options.h"

#include <array>
#include <limits>

#include "core/text.h"

namespace quellar {
inline namespace client {
namespace detail {
namespace {

enum class OptionKind { kText, kLogical, kSeconds };

// Only the member pointer that matches `kind` is set; Store follows that one without testing it,
// so a mismatched entry would dereference null.
struct OptionKey {
  const char* name;
  OptionKind kind;
  std::string ConnectOptions::*text = nullptr;
  bool ConnectOptions::*logical = nullptr;
  unsigned ConnectOptions::*seconds = nullptr;
};

// The array size must grow with a new key. Logical entries need one nullptr before their member
// and seconds entries two, to reach the right position.
const std::array<OptionKey, 10> kOptionKeys = {{
    {"charset", OptionKind::kText, &ConnectOptions::charset},
    {"socket", OptionKind::kText, &ConnectOptions::socket},
    {"tls", OptionKind::kLogical, nullptr, &ConnectOptions::tls},
    {"tls_ca", OptionKind::kText, &ConnectOptions::tlsCa},
    {"tls_cert", OptionKind::kText, &ConnectOptions::tlsCert},
    {"tls_key", OptionKind::kText, &ConnectOptions::tlsKey},
    {"tls_verify", OptionKind::kLogical, nullptr, &ConnectOptions::tlsVerify},
    {"connect_timeout", OptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::connectTimeout},
    {"read_timeout", OptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::readTimeout},
    {"write_timeout", OptionKind::kSeconds, nullptr, nullptr, &ConnectOptions::writeTimeout},
}};

const OptionKey* FindKey(const Value& key) {
  if (!key.isText()) return nullptr;
  for (const OptionKey& entry : kOptionKeys) {
    if (CaseInsensitiveEquals(entry.name, key.text())) return &entry;
  }
  return nullptr;
}

// Whether the value is of the key's kind, stored when it is. Seconds are
// whole numbers from 0 (the library's default) up.
bool Store(const OptionKey& key, const Value& value, ConnectOptions& out) {
  switch (key.kind) {
    case OptionKind::kText:
      if (!value.isText()) return false;
      out.*key.text = value.text();
      return true;
    case OptionKind::kLogical:
      if (!value.isLogical()) return false;
      out.*key.logical = value.logical();
      return true;
    case OptionKind::kSeconds: {
      // Tested before asInt, so 1.5 is refused instead of being cut to 1.
      if (!value.isNumber() || !value.number().isInteger()) return false;
      const int64_t seconds = value.asInt();
      // 2147483647 is accepted; -1 and 2147483648 are refused.
      if (seconds < 0 || seconds > std::numeric_limits<int>::max()) return false;
      out.*key.seconds = static_cast<unsigned>(seconds);
      return true;
    }
  }
  return false;
}

void SetText(const Driver& d, MYSQL* mysql, mysql_option option, const std::string& text) {
  if (!text.empty()) d.mysql_options(mysql, option, text.c_str());
}

void SetSeconds(const Driver& d, MYSQL* mysql, mysql_option option, unsigned seconds) {
  // The library reads the number through the pointer during the call, so the address of a
  // parameter is enough.
  if (seconds > 0) d.mysql_options(mysql, option, &seconds);
}

}  // namespace

// On false, `out` may already hold the options read before the bad one, so the caller must not use
// it.
bool ReadConnectOptions(const Value& options, ConnectOptions& out, std::string& bad) {
  if (options.isNil()) return true;
  if (!options.isHash()) {
    bad = "options";  // no hash at all
    return false;
  }
  for (const auto& [key, value] : options.hash()->items()) {
    const OptionKey* entry = FindKey(key);
    if (entry == nullptr || !Store(*entry, value, out)) {
      bad = key.str();
      return false;
    }
  }
  return true;
}

// The socket is not set here, because MYSQLCONNECT passes it to mysql_real_connect as an argument.
void ApplyConnectOptions(const Driver& d, MYSQL* mysql, const ConnectOptions& options) {
  SetText(d, mysql, MYSQL_SET_CHARSET_NAME, options.charset);
  SetText(d, mysql, MYSQL_OPT_SSL_CA, options.tlsCa);
  SetText(d, mysql, MYSQL_OPT_SSL_CERT, options.tlsCert);
  SetText(d, mysql, MYSQL_OPT_SSL_KEY, options.tlsKey);
  // Without enforcement the library falls back to a plain connection when
  // the server offers no TLS; an option that asks for TLS must not.
  const my_bool enforce = static_cast<my_bool>(options.tls || options.tlsVerify || !options.tlsCa.empty() ||
                                               !options.tlsCert.empty() || !options.tlsKey.empty());
  if (enforce) {
    d.mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
    // Sent whether true or false, so the library's own default does not decide: "tls_ca" alone
    // gives enforce 1 and verify 0.
    const auto verify = static_cast<my_bool>(options.tlsVerify);
    d.mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  }
  SetSeconds(d, mysql, MYSQL_OPT_CONNECT_TIMEOUT, options.connectTimeout);
  SetSeconds(d, mysql, MYSQL_OPT_READ_TIMEOUT, options.readTimeout);
  SetSeconds(d, mysql, MYSQL_OPT_WRITE_TIMEOUT, options.writeTimeout);
}

}  // namespace detail
}  // namespace client
}  // namespace quellar
