// Calendar days of the dynamic value type, with the empty date that compares
// below every real day, and the process-wide display format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellar {

class Date {
 public:
  Date() = default;                                   ///< the empty date
  static Date FromYmd(int year, int month, int day);  ///< empty when invalid
  /// Whether FromYmd makes a day of these: years 1 to 9999, a month, a day of it.
  static bool IsCalendarDay(int year, int month, int day);
  static Date FromDayNumber(int64_t days);  ///< days since 1970-01-01
  static Date Today();

  bool isEmpty() const { return empty_; }
  int64_t dayNumber() const { return days_; }
  int year() const;
  int month() const;
  int day() const;

  /// "YYYYMMDD"; eight blanks for the empty date.
  std::string compact() const;
  /// Room compactInto needs.
  static constexpr size_t kCompactRoom = 24;
  /// compact() written to `out` (kCompactRoom characters); returns the count.
  size_t compactInto(char* out) const;
  /// Inverse of compact(); an empty or invalid text gives the empty date.
  static Date FromCompact(std::string_view text);
  /// Under the display format in force ("mm/dd/yy" by default).
  std::string display() const;
  /// Under an explicit format: runs of y, m, d (any case) are the parts.
  std::string display(std::string_view format) const;

  /// That many days later (earlier when negative); the empty date stays
  /// empty, and a day outside the years 1 to 9999 gives the empty date.
  Date plusDays(int64_t days) const;
  int compare(const Date& other) const;
  bool operator==(const Date& other) const { return compare(other) == 0; }

 private:
  bool empty_ = true;
  int64_t days_ = 0;
};

/// The display format of dates; returns the format in force before.
std::string SetDateFormat(std::string format);
const std::string& DateFormat();

/// Switches the date format for the lifetime of the object.
class ScopedDateFormat {
 public:
  explicit ScopedDateFormat(std::string format) : previous_(SetDateFormat(std::move(format))) {}
  ~ScopedDateFormat() { SetDateFormat(previous_); }
  ScopedDateFormat(const ScopedDateFormat&) = delete;
  ScopedDateFormat& operator=(const ScopedDateFormat&) = delete;

 private:
  std::string previous_;
};

/// The current local time as "HH:MM:SS".
std::string TimeText();

}  // namespace quellar
