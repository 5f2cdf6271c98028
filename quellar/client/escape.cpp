// Escaping through the client library's own calls.
#include "quellar/client/escape.h"

#include <string>

#include "quellar/client/detail/connectionless_escape.h"
#include "quellar/client/detail/driver.h"
#include "quellar/client/detail/handles.h"

namespace quellar {

using namespace client::detail;

namespace {

// One output buffer of the worst case, 2 x length + 1, cut to the length the
// library reports and handed on without a further copy.
template <class EscapeCall>
std::string Escaped(std::string_view text, EscapeCall call) {
  std::string out(2 * text.size() + 1, '\0');
  out.resize(call(out.data(), text.data(), static_cast<unsigned long>(text.size())));
  return out;
}

}  // namespace

// Without the library nothing can be escaped; "" is the only safe answer.
std::string client::detail::EscapeWithoutConnection(std::string_view text) {
  const Driver* d = RemoteDriver();
  if (text.empty() || d == nullptr) return "";
  return Escaped(text, d->mysql_escape_string);
}

Value VAL2ESCAPE(const Value& text) { return Value(EscapeWithoutConnection(text.text())); }

Value MYSQLESCAPE(const Value& text, const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return VAL2ESCAPE(text);
  const std::string& t = text.text();
  if (t.empty()) return Value("");
  return Value(Escaped(t, [&](char* out, const char* in, unsigned long n) {
    return c->driver->mysql_real_escape_string(c->mysql.get(), out, in, n);
  }));
}

}  // namespace quellar
