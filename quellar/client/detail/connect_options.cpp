#include "quellar/client/detail/connect_options.h"

#include <string>

namespace quellar::client::detail {
namespace {

void SetText(const Driver& d, MYSQL* mysql, mysql_option option, const std::string& text) {
  if (!text.empty()) d.mysql_options(mysql, option, text.c_str());
}

void SetSeconds(const Driver& d, MYSQL* mysql, mysql_option option, unsigned seconds) {
  if (seconds > 0) d.mysql_options(mysql, option, &seconds);
}

}  // namespace

void ApplyConnectOptions(const Driver& d, MYSQL* mysql, const ConnectOptions& options) {
  SetText(d, mysql, MYSQL_SET_CHARSET_NAME, options.charset);
  SetText(d, mysql, MYSQL_OPT_SSL_CA, options.tlsCa);
  SetText(d, mysql, MYSQL_OPT_SSL_CERT, options.tlsCert);
  SetText(d, mysql, MYSQL_OPT_SSL_KEY, options.tlsKey);
  // Without enforcement the library falls back to a plain connection when
  // the server offers no TLS; an option that asks for TLS must not. The
  // library may still connect in plain text, so MYSQLCONNECT checks the
  // cipher of the connection made.
  const auto enforce = static_cast<my_bool>(options.TlsAsked());
  if (enforce) {
    d.mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
    const auto verify = static_cast<my_bool>(options.tlsVerify);
    d.mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  }
  SetSeconds(d, mysql, MYSQL_OPT_CONNECT_TIMEOUT, options.connectTimeout);
  SetSeconds(d, mysql, MYSQL_OPT_READ_TIMEOUT, options.readTimeout);
  SetSeconds(d, mysql, MYSQL_OPT_WRITE_TIMEOUT, options.writeTimeout);
}

}  // namespace quellar::client::detail
