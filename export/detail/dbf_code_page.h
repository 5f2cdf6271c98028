// The language-driver byte of a DBF header (offset 29) that names the code
// page of the table's texts, for the connection character sets dBase has a
// byte for.
#pragma once

#include <cstdint>
#include <string_view>

namespace quellar {
inline namespace exporting {
namespace detail {

/// The byte for a character set as the server names it ("latin1",
/// "cp1251"), compared without regard to case; 0 (no code page named) for
/// sets dBase defines no byte for and for "".
uint8_t DbfCodePage(std::string_view charset);

}  // namespace detail
}  // namespace exporting
}  // namespace quellar
