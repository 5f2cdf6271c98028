// A small model of a VT-style terminal screen: feed it the bytes a terminal
// receives and read back what the terminal would show. It knows the few
// controls the console sends and records anything else as a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quellar/platform/console_geometry.h"

namespace quellar::test {

class VtScreen {
 public:
  VtScreen(int rows, int columns);
  explicit VtScreen(platform::Size size) : VtScreen(size.rows, size.columns) {}

  void Feed(std::string_view bytes);

  /// Row `row` as shown, trailing blanks removed.
  std::string Row(int row) const;
  /// Every row, trailing blanks removed.
  std::vector<std::string> Rows() const;
  platform::Position cursor() const { return cursor_; }
  /// Bytes and sequences this model does not know; a console that sends
  /// any is out of step with what it believes the screen shows.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void LineFeed();
  void Print(std::string_view character);
  void Control(std::string_view parameters, char final_byte);

  int rows_;
  int columns_;
  std::vector<std::vector<std::string>> cells_;
  platform::Position cursor_;
  bool wrap_pending_ = false;  // a character went into the last column
  std::vector<std::string> faults_;
  std::string partial_;  // an escape sequence or UTF-8 sequence cut between feeds
};

}  // namespace quellar::test
