// Positions and sizes on the console, counted in rows and columns from 0.
#pragma once

namespace quellar::platform {

struct Position {
  int row = 0;
  int column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Size {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

/// The size of a terminal that does not report one, and the width that a
/// plain console lays text out for.
inline constexpr Size kDefaultConsoleSize{24, 80};

}  // namespace quellar::platform
