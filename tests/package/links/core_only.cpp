// Links quellar::core alone: a number under a picture and a name as a quoted
// identifier.
#include <cstdio>
#include <string>

#include "quellar/core/sql_text.h"
#include "quellar/core/value.h"

int main() {
  using quellar::Value;
  const Value shown = quellar::CLIP2STR(Value(quellar::Number::FromText("1234.5")), Value("9,999.99"));
  const std::string name = quellar::QuotedName("a`b");
  std::printf("core: %s %s\n", shown.text().c_str(), name.c_str());
  return shown.text() == "1,234.50" && name == "`a``b`" ? 0 : 1;
}
