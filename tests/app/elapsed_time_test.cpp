// The elapsed time between two wall-clock texts: same second, minutes and
// hours, past midnight, and hours wrapping at 24.
#include "app/elapsed_time.h"

#include <gtest/gtest.h>

namespace quellar::app {
namespace {

TEST(ElapsedTime, FollowsTheClockAcrossMidnightAndWrapsHours) {
  struct Case {
    const char* start;
    const char* end;
    const char* elapsed;
  };
  const Case cases[] = {
      {"12:00:00", "12:00:00", "00:00:00"},  // start and end in the same second
      {"08:15:30", "08:16:05", "00:00:35"}, {"09:59:59", "11:00:00", "01:00:01"},
      {"00:00:00", "23:59:59", "23:59:59"}, {"23:59:58", "00:00:03", "00:00:05"},  // the run passed midnight
      {"12:00:01", "12:00:00", "23:59:59"},  // an end one second early is a day less one second
      {"00:00:00", "25:00:00", "01:00:00"},  // 25 hours: hours wrap at 24
      {"", "00:01:00", "00:01:00"},          // a missing start counts as midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " -> " + c.end);
    EXPECT_EQ(ElapsedTime(c.start, c.end), c.elapsed);
  }
}

}  // namespace
}  // namespace quellar::app
