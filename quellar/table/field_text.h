// How the bytes of a field read back: the text of the value each type holds,
// in one form per type that a SQL server takes as it is, or the block of a
// memo value, or what in the bytes contradicts the type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quellar/table/read_layout.h"

namespace quellar::table {

enum class FieldRead {
  kNull,   ///< the field is empty, or its NULL flag is set
  kValue,  ///< `out` holds the value's text
  kMemo,   ///< the value is the memo starting at `block`
  kFault,  ///< the bytes are no value of the type; `fault` says why
};

/// Reads the bytes of one field. `nullFlags` are the bytes of the record's
/// NULL flags field (empty when the table has none). The texts:
/// - C: the bytes without the trailing blanks that pad them (a binary C
///   field keeps them); V and Q: the bytes of the length used;
/// - N and F: the digits as written, without blanks; blanks only, or the
///   asterisks of a number that did not fit, read as NULL;
/// - D: "YYYY-MM-DD" (blanks or zeros: NULL); L: "1" or "0" ("?" or a
///   blank: NULL);
/// - I: the integer; B: the shortest decimal text that reads back as the
///   same double; Y: the amount with four decimals ("-12.3400");
/// - T of Visual FoxPro: "YYYY-MM-DD HH:MM:SS", with ".mmm" when the
///   milliseconds are not 0 (a zero day: NULL);
/// - this layer's T and @, which hold zero bytes: NULL;
/// - M, G, P, W: kMemo with the block number (block 0 or blanks: NULL).
FieldRead ReadFieldText(const ReadField& field, std::string_view bytes, std::string_view nullFlags, std::string& out,
                        uint32_t& block, std::string& fault);

}  // namespace quellar::table
