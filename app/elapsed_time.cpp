// Each part of a time text is read as the leading number of the text from the
// part's position on, so a malformed text yields a number rather than a fault.
#include "app/elapsed_time.h"

#include <cstdint>
#include <cstdio>

#include "quellar/core/number.h"

namespace quellar::app {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t LeadingNumber(std::string_view text) { return Number::FromText(text).asInt(); }

int64_t SecondsOf(std::string_view time) {
  int64_t seconds = 0;
  if (!time.empty()) seconds += LeadingNumber(time) * 3600;
  if (time.size() >= 4) seconds += LeadingNumber(time.substr(3)) * 60;
  if (time.size() >= 7) seconds += LeadingNumber(time.substr(6));
  return seconds;
}

}  // namespace

std::string ElapsedTime(std::string_view start, std::string_view end) {
  const int64_t from = SecondsOf(start);
  const int64_t to = SecondsOf(end);
  const int64_t elapsed = to - from + (from > to ? kSecondsPerDay : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(elapsed / 3600 % 24),
                static_cast<long long>(elapsed / 60 % 60), static_cast<long long>(elapsed % 60));
  return text;
}

}  // namespace quellar::app
