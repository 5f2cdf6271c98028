// Cutting an insert statement between its row groups. The groups are found
// by reading the literals the dump writes: numbers, NULL, and quoted texts in
// which a backslash escapes the next byte and a doubled quote stands for one.
// Every group end is found before anything is sent, so that a statement that
// does not read as expected goes whole instead of in part.
#include "server/detail/backup_insert_chunks.h"

#include <vector>

namespace quellar::backup_detail {
namespace {

constexpr std::string_view kValues = " VALUES ";

// The end of the part before the groups: the first " VALUES " outside
// backquoted names; npos when there is none.
size_t GroupsStart(std::string_view s) {
  bool inName = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '`') {
      inName = !inName;  // a doubled backquote leaves and enters again
    } else if (!inName && s.compare(i, kValues.size(), kValues) == 0) {
      return i + kValues.size();
    }
  }
  return std::string_view::npos;
}

// The position just after the group that opens at `at`; npos when the
// statement ends inside it.
size_t GroupEnd(std::string_view s, size_t at) {
  int depth = 0;
  bool inText = false;
  for (size_t i = at; i < s.size(); ++i) {
    char c = s[i];
    if (inText) {
      if (c == '\\') {
        ++i;
      } else if (c == '\'') {
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          ++i;
        } else {
          inText = false;
        }
      }
    } else if (c == '\'') {
      inText = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of every group, or nothing when the groups do not read as "(..)"
// joined by ",".
std::vector<size_t> GroupEnds(std::string_view s, size_t start) {
  std::vector<size_t> ends;
  for (size_t at = start; at < s.size();) {
    size_t end = s[at] == '(' ? GroupEnd(s, at) : std::string_view::npos;
    if (end == std::string_view::npos || (end < s.size() && s[end] != ',')) return {};
    ends.push_back(end);
    at = end + 1;
  }
  return ends;
}

}  // namespace

void ForEachInsertChunk(std::string_view statement, size_t budget,
                        const std::function<void(const std::string&)>& send) {
  size_t start = statement.size() > budget ? GroupsStart(statement) : std::string_view::npos;
  std::vector<size_t> ends = start == std::string_view::npos ? std::vector<size_t>() : GroupEnds(statement, start);
  if (ends.empty()) {
    send(std::string(statement));
    return;
  }
  const std::string_view head = statement.substr(0, start);
  std::string chunk;
  size_t from = start;  // where the groups not yet sent begin
  size_t last = start;  // the end of the groups taken into the chunk
  for (size_t end : ends) {
    if (last > from && head.size() + (end - from) > budget) {
      chunk.assign(head).append(statement.substr(from, last - from));
      send(chunk);
      from = last + 1;  // past the "," between the groups
    }
    last = end;
  }
  chunk.assign(head).append(statement.substr(from, last - from));
  send(chunk);
}

}  // namespace quellar::backup_detail
