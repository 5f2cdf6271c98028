/*
 * Three process-wide flags share one helper that reads and optionally replaces them. The name
 * normalizer consults the case flag on each call, so a switch affects only names normalized
 * afterwards.
 */
#include "quellar/core/settings.h"

#include "quellar/core/text.h"

namespace quellar {
namespace {

bool g_caseSensitive = false;
bool g_padRight = true;
bool g_logicalValue = true;

bool Setting(bool& setting, const Args& args) {
  // Saved before the store, so a caller can pass the result back later to restore the setting.
  bool previous = setting;
  if (args.size() == 1 && args[0].isLogical()) setting = args[0].logical();
  return previous;
}

}  // namespace

bool Q_SETCASESENSITIVE(const Args& args) { return Setting(g_caseSensitive, args); }
bool Q_SETPADRIGHT(const Args& args) { return Setting(g_padRight, args); }
bool Q_LOGICALVALUE(const Args& args) { return Setting(g_logicalValue, args); }

std::string Q_LOWERCASE(std::string_view name) {
  size_t b = 0, e = name.size();
  while (b < e && name[b] == ' ') ++b;
  while (e > b && name[e - 1] == ' ') --e;
  std::string_view trimmed = name.substr(b, e - b);
  return g_caseSensitive ? std::string(trimmed) : Lower(trimmed);
}

}  // namespace quellar
