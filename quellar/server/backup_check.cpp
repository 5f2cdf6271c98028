// The whole-dump check of Restore.
#include "quellar/server/detail/backup_check.h"

#include "quellar/core/text.h"
#include "quellar/server/detail/backup_lines.h"
#include "quellar/server/detail/backup_session.h"

namespace quellar::server::detail {
namespace {

constexpr std::string_view kTable = "** Table: ";
constexpr std::string_view kBegin = "** BEGIN ";
constexpr std::string_view kEnd = "** END ";
constexpr std::string_view kFooter = "-- Dump completed on ";

bool Begins(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

// The default footer's line: the prefix, a date, a blank and HH:MM:SS.
bool IsWholeFooter(std::string_view line) {
  if (!Begins(line, kFooter) || line.size() < kFooter.size() + 9) return false;
  std::string_view time = line.substr(line.size() - 9);
  for (size_t i = 0; i < time.size(); ++i) {
    bool wanted = i == 0 ? time[i] == ' ' : (i == 3 || i == 6) ? time[i] == ':' : time[i] >= '0' && time[i] <= '9';
    if (!wanted) return false;
  }
  return true;
}

}  // namespace

void DumpCheck::line(std::string_view text) {
  // A file cut between a line's CR and its LF ends that line with the CR.
  const std::string_view whole = !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
  if (lines_++ == 0) {
    dump_ = whole == kDumpHeaderLine;
    headerCut_ = !whole.empty() && !dump_ && Begins(kDumpHeaderLine, whole);
  } else {
    headerCut_ = false;
  }
  if (listed_ == 0 && sections_ == 0 && IsSessionLine(whole)) dump_ = true;
  const bool begin = Begins(text, kBegin), end = Begins(text, kEnd);
  if (open_) {
    if (end && NameFromMarker(text.substr(kEnd.size())) == *open_) {
      open_.reset();
      ended_ = true;
      tailLines_ = 0;
      tailText_ = false;
    } else if ((begin || end) && misplaced_.empty()) {
      misplaced_ = "the section of table " + *open_ + " has no end marker";
    }
    return;
  }
  if (begin) {
    open_ = NameFromMarker(text.substr(kBegin.size()));
    ++sections_;
    return;
  }
  if (end && misplaced_.empty())
    misplaced_ = "the end marker of table " + NameFromMarker(text.substr(kEnd.size())) + " stands outside its section";
  if (Begins(text, kTable) && sections_ == 0) ++listed_;
  if (!ended_) return;
  if (tailLines_ < std::size(tail_)) tail_[tailLines_] = std::string(text.substr(0, 128));
  if (tailLines_ >= 2 && !IsEmptyText(text)) tailText_ = true;
  ++tailLines_;
}

std::string DumpCheck::damage() const {
  if (!misplaced_.empty()) return misplaced_;
  if (open_) return "the section of table " + *open_ + " has no end marker";
  if (listed_ == 0) return dump_ || headerCut_ ? "it ends before naming its tables" : "";
  if (sections_ != listed_)
    return "it holds " + std::to_string(sections_) + " of the " + std::to_string(listed_) + " table sections it names";
  if (tailLines_ < 3 || !tail_[0].empty() || !tail_[1].empty() || !tailText_) return "it ends before its footer";
  // A text that the default footer begins with, or that footer without the
  // line end that follows it, is that footer cut short.
  const std::string& footer = tail_[2];
  const bool defaultFooter = Begins(footer, kFooter) || (tailLines_ == 3 && Begins(kFooter, footer));
  if (defaultFooter && !(tailLines_ == 4 && IsWholeFooter(footer) && tail_[3].empty()))
    return "its footer is cut short";
  return "";
}

}  // namespace quellar::server::detail
