/*
 * Turns a setting's text into yes, no or neither by comparing it, whole, with two fixed word
 * lists.
 */
#include "app/setting_switch.h"

#include <algorithm>
#include <array>

#include "quellar/core/text.h"

namespace quellar::app {
namespace {

// Keep the size equal to the word count: a spare slot would be an empty word and match empty text.
constexpr std::array<std::string_view, 7> kYes = {"yes", "y", "true", "t", ".t.", "on", "1"};
constexpr std::array<std::string_view, 7> kNo = {"no", "n", "false", "f", ".f.", "off", "0"};

bool OneOf(const std::array<std::string_view, 7>& words, std::string_view text) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return CaseInsensitiveEquals(w, text); });
}

}  // namespace

std::optional<bool> SwitchValue(std::string_view text) {
  if (OneOf(kYes, text)) return true;
  if (OneOf(kNo, text)) return false;
  return std::nullopt;
}

}  // namespace quellar::app
