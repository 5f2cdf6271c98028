// The percentage is computed with the value layer's arithmetic, whose quotient
// carries two decimals and an integer part of width 10: that is what makes
// the text 13 columns wide ("       100.00").
#include "app/show_line.h"

namespace quellar::app {

void ShowLine(platform::Console& console, const Value& current, const Value& total) {
  const Value percent = current / total * Value(100);
  console.WriteAt({console.Cursor().row, 1}, percent.str() + "%");
}

}  // namespace quellar::app
