// Whether a dump is whole, told from its lines before Restore changes
// anything: a dump cut short (a copy that stopped, a full disk) would drop
// and recreate a table and then fail inside its rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quellar::server::detail {

/// The first line of the default header of a dump.
inline constexpr std::string_view kDumpHeaderLine = "-- CLASS TQuellar, for [x]Ondarax";

/// Reads a dump's lines in order and says what is missing, if anything.
/// A text opens as a dump when its first line is the default header's (or
/// a part of that line is all it holds), or when the settings line stands
/// before its first "** Table: " line (after a header of the caller's); a
/// dump must name its tables in "** Table: " lines. A dump that names them is
/// whole when it holds a section for each, every "** BEGIN" closed by the
/// "** END" of the same table, and after the last one its two empty lines
/// and a footer: the default footer whole ("-- Dump completed on " date time
/// and its line end, a part of it is a dump cut short) or a caller's text
/// that is not blank. Any other text (a hand-written script, an empty file)
/// needs only its sections closed.
class DumpCheck {
 public:
  /// The next line, without its CR LF; only its first bytes are needed
  /// (marker names are short), so a long line may be passed cut.
  void line(std::string_view text);
  /// "" for a whole dump, else what is wrong, for the error's text.
  std::string damage() const;

 private:
  size_t lines_ = 0;                 // lines read
  bool dump_ = false;                // it opens as a dump
  bool headerCut_ = false;           // its only line so far is a part of the default header's first
  size_t listed_ = 0;                // "** Table: " lines before the first section
  size_t sections_ = 0;              // "** BEGIN" lines
  std::optional<std::string> open_;  // the table whose section has begun and not ended
  std::string misplaced_;            // the first marker that stands where it cannot
  bool ended_ = false;               // a section has ended
  size_t tailLines_ = 0;             // lines since the last end marker
  std::string tail_[4];              // the first of them
  bool tailText_ = false;            // a line from the third one on is not blank
};

}  // namespace quellar::server::detail
