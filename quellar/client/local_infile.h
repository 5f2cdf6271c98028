// The rows of a LOAD DATA LOCAL INFILE fed from the caller's stream through
// the client library's local-infile callbacks, with no file between: the
// statement's file name is never opened.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "quellar/core/value.h"

namespace quellar {

/// Fills `buffer` with up to `room` bytes of the rows; returns how many it
/// put there, 0 after the last, or -1 to stop the load, which then fails
/// with the text the source gives through its `stopped` member.
using LocalInfileRead = std::function<long(char* buffer, size_t room)>;

/// While it lives, every LOAD DATA LOCAL INFILE on connection `h` reads its
/// rows from `read`, whatever file name the statement (or the server) asks
/// for; the connection is allowed to send local data. When it ends, the
/// connection refuses every request for a local file, so that no server can
/// have a file of this machine read by naming it.
class LocalInfileFeed {
 public:
  LocalInfileFeed(const Value& h, LocalInfileRead read);
  ~LocalInfileFeed();
  LocalInfileFeed(const LocalInfileFeed&) = delete;
  LocalInfileFeed& operator=(const LocalInfileFeed&) = delete;

  /// Whether the connection took the callbacks (false for handle 0 or an
  /// invalid handle).
  bool ready() const { return ready_; }
  /// The text a load that `read` stopped fails with.
  void setStopText(std::string text) { stopText_ = std::move(text); }

  // Called by the client library through its callbacks.
  long readSome(char* buffer, size_t room) { return read_(buffer, room); }
  const std::string& stopText() const { return stopText_; }

 private:
  Value handle_;
  LocalInfileRead read_;
  std::string stopText_ = "the rows were stopped";
  bool ready_ = false;
};

/// The warnings the last statement on `h` left; 0 for handle 0 or an
/// invalid handle.
Value MYSQLWARNINGCOUNT(const Value& h);

}  // namespace quellar
