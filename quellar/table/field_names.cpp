#include "quellar/table/field_names.h"

#include <algorithm>
#include <map>
#include <set>

#include "quellar/core/text.h"

namespace quellar::table {
namespace {

constexpr size_t kNameLimit = 63;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 1 for an ASCII
// byte and for any byte that starts no such sequence.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 1;
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
  }
  return length;
}

}  // namespace

size_t CharacterBoundary(std::string_view text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + SequenceLength(text, at);
    if (next > limit) break;
    at = next;
  }
  return at;
}

std::string FullFieldName(std::string_view given) {
  const std::string trimmed = LTrim(given);
  return Upper(RTrim(trimmed.substr(0, CharacterBoundary(trimmed, kNameLimit))));
}

std::string StoredFieldName(std::string_view given) {
  const std::string full = FullFieldName(given);
  return full.substr(0, CharacterBoundary(full, kStoredNameLength));
}

void MakeFieldNamesUnique(std::vector<FieldDescriptor>& fields, const std::vector<std::string>& fullNames) {
  std::set<std::string> taken;
  std::vector<size_t> renamed;
  // A name the field has whole wins over the same bytes left by a cut.
  for (const bool cut : {false, true}) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if ((fullNames[i] != fields[i].name) != cut) continue;
      if (!taken.insert(fields[i].name).second) renamed.push_back(i);
    }
  }
  std::sort(renamed.begin(), renamed.end());
  // The numbers tried for a name so far, so that many fields of one name
  // take one try each.
  std::map<std::string, size_t> tried;
  for (const size_t i : renamed) {
    std::string& name = fields[i].name;
    for (size_t& number = tried[name];;) {
      const std::string suffix = "_" + std::to_string(++number);
      std::string candidate = name.substr(0, CharacterBoundary(name, kStoredNameLength - suffix.size())) + suffix;
      if (taken.insert(candidate).second) {
        name = std::move(candidate);
        break;
      }
    }
  }
}

}  // namespace quellar::table
