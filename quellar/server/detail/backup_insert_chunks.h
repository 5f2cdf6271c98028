// A dump's insert statement cut into statements that each fit the server's
// packet limit, so that a table of any size restores; the statement may
// arrive in pieces, so that an insert line as large as its table is never
// held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quellar::server::detail {

/// Reads "INSERT INTO t (a,b) VALUES (..),(..),..." as it arrives and hands
/// `send` statements of at most `budget` bytes, cut between row groups, each
/// one the part before the first group followed by whole groups. The groups
/// are found by reading the literals the dump writes: numbers, NULL, and
/// quoted texts in which a backslash escapes the next byte and a doubled
/// quote stands for one. A statement within the budget goes as it is, and so
/// does a single group longer than the budget (the server then refuses it and
/// says so). From the first byte that does not read as groups joined by ","
/// on, the rest goes with the groups not yet sent, as one statement.
class InsertChunker {
 public:
  InsertChunker(size_t budget, std::function<void(const std::string&)> send);
  /// The next bytes of the statement.
  void feed(std::string_view bytes);
  /// The statement's end: sends what has not been sent.
  void finish();
  /// Whether everything fed so far reads as the part before the groups and
  /// groups joined by "," (at finish: also ending with a whole group).
  bool wellFormed() const { return state_ != State::kBroken; }

 private:
  enum class State { kHead, kBeforeGroup, kGroup, kAfterGroup, kBroken };
  void groupEnded();
  void broken(std::string_view rest);

  size_t budget_;
  std::function<void(const std::string&)> send_;
  State state_ = State::kHead;
  std::string head_;   // the part before the groups, " VALUES " included
  std::string chunk_;  // head_ and the whole groups not yet sent
  bool chunkHasGroups_ = false;
  std::string group_;  // the group being read, from its "("
  std::string rest_;   // what follows the groups once they no longer read as such
  bool inName_ = false, inText_ = false, escaped_ = false, quoteSeen_ = false;
  int depth_ = 0;
};

/// Hands `send` the whole statement cut as InsertChunker cuts it, or the
/// statement as it is when it does not read as groups at all: every group
/// end is found before anything is sent, so that a statement that does not
/// read as expected goes whole instead of in part.
void ForEachInsertChunk(std::string_view statement, size_t budget, const std::function<void(const std::string&)>& send);

}  // namespace quellar::server::detail
