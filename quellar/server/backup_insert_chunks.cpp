// Cutting an insert statement between its row groups, one byte at a time,
// so that it can arrive in pieces of any size.
#include "quellar/server/detail/backup_insert_chunks.h"

namespace quellar::server::detail {
namespace {

constexpr std::string_view kValues = " VALUES ";

}  // namespace

InsertChunker::InsertChunker(size_t budget, std::function<void(const std::string&)> send)
    : budget_(budget), send_(std::move(send)) {}

void InsertChunker::feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    switch (state_) {
      case State::kHead:
        head_ += c;
        if (c == '`') {
          inName_ = !inName_;  // a doubled backquote leaves and enters again
        } else if (!inName_ && c == ' ' && head_.size() >= kValues.size() &&
                   std::string_view(head_).substr(head_.size() - kValues.size()) == kValues) {
          chunk_ = head_;
          state_ = State::kBeforeGroup;
        }
        break;
      case State::kBeforeGroup:
        if (c != '(') return broken(bytes.substr(i));
        group_ = "(";
        depth_ = 1;
        state_ = State::kGroup;
        break;
      case State::kGroup:
        if (quoteSeen_) {  // the quote before this byte ended the text unless this one doubles it
          quoteSeen_ = false;
          if (c == '\'') {
            group_ += c;
            break;
          }
          inText_ = false;
        }
        group_ += c;
        if (inText_) {
          if (escaped_) {
            escaped_ = false;
          } else if (c == '\\') {
            escaped_ = true;
          } else if (c == '\'') {
            quoteSeen_ = true;
          }
        } else if (c == '\'') {
          inText_ = true;
        } else if (c == '(') {
          ++depth_;
        } else if (c == ')' && --depth_ == 0) {
          groupEnded();
        }
        break;
      case State::kAfterGroup:
        if (c != ',') return broken(bytes.substr(i));
        state_ = State::kBeforeGroup;
        break;
      case State::kBroken:
        rest_.append(bytes.substr(i));
        return;
    }
  }
}

void InsertChunker::groupEnded() {
  if (chunkHasGroups_ && chunk_.size() + 1 + group_.size() > budget_) {
    if (send_) send_(chunk_);
    chunk_ = head_;
    chunkHasGroups_ = false;
  }
  if (chunkHasGroups_) chunk_ += ',';
  chunk_ += group_;
  chunkHasGroups_ = true;
  group_.clear();
  state_ = State::kAfterGroup;
}

void InsertChunker::broken(std::string_view rest) {
  // What the statement held after the last whole group, as it was written.
  if (state_ == State::kHead) {
    chunk_ = head_;
  } else if (state_ != State::kAfterGroup && chunkHasGroups_) {  // the "," before the group was read
    chunk_ += ',';
  }
  chunk_ += group_;
  group_.clear();
  rest_.assign(rest);
  state_ = State::kBroken;
}

void InsertChunker::finish() {
  if (state_ != State::kAfterGroup && state_ != State::kBroken) broken("");
  if (send_) send_(chunk_ + rest_);
}

void ForEachInsertChunk(std::string_view statement, size_t budget,
                        const std::function<void(const std::string&)>& send) {
  if (statement.size() > budget) {
    InsertChunker reading(budget, nullptr);
    reading.feed(statement);
    reading.finish();
    if (reading.wellFormed()) {
      InsertChunker chunks(budget, send);
      chunks.feed(statement);
      chunks.finish();
      return;
    }
  }
  send(std::string(statement));
}

}  // namespace quellar::server::detail
