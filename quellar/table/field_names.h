// Field names as a table stores them: trimmed, capitalised, cut to the 10
// bytes of a descriptor without splitting a UTF-8 character, and made unique
// within the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quellar/table/field_descriptor.h"

namespace quellar::table {

/// The bytes a descriptor holds of a name.
inline constexpr size_t kStoredNameLength = 10;

/// The name before the cut to 10 bytes: leading blanks, tabs, CR and LF
/// skipped, at most 63 bytes kept, trailing blanks removed, a-z upper-cased.
std::string FullFieldName(std::string_view given);

/// FullFieldName cut to the 10 bytes a descriptor holds; the cut never falls
/// inside a well-formed UTF-8 sequence, so a name may keep fewer bytes.
std::string StoredFieldName(std::string_view given);

/// The length of the longest start of `text` of at most `limit` bytes that
/// ends at a character boundary: a well-formed UTF-8 sequence (2 to 4 bytes)
/// is kept whole or dropped whole; every other byte counts on its own.
size_t CharacterBoundary(std::string_view text, size_t limit);

/// Makes the stored names of `fields` unique, with `fullNames` the names
/// before their cut (FullFieldName), one per field. Whole names are kept
/// first, each by its first field; then cut names that no field has yet. A
/// field whose name is taken gets it with its last bytes replaced by "_" and
/// the first number from 1 on that gives a name no field has (CUSTOMER_N,
/// CUSTOMER_1, CUSTOMER_2, ...), cut at a character boundary as well.
void MakeFieldNamesUnique(std::vector<FieldDescriptor>& fields, const std::vector<std::string>& fullNames);

}  // namespace quellar::table
