/*
 * Turns calendar days into a signed count of days from 1970-01-01 and back; that count and an
 * empty flag are all a Date holds. Year, month and day are worked out anew from the count on each
 * call, and the texts are built from them. Parts that are given or parsed pass through FromYmd,
 * which checks them before any arithmetic. An empty Date also holds count 0, the number of
 * 1970-01-01, so the flag has to be tested before the count means anything.
 */
#include "quellar/core/date.h"

#include <charconv>
#include <cstring>
#include <ctime>

namespace quellar {
namespace {

std::string g_dateFormat = "mm/dd/yy";

// Days from civil and back: proleptic Gregorian calendar, day 0 = 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February count to the year before and a leap day
  // comes last in its year. 2000-02-29 becomes year 1999, doy 365, doe 146096, and the result is
  // 11016.
  y -= m <= 2;
  // Division truncates toward zero; taking off 399 first rounds negative years down, which keeps
  // yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. For the last day of an era, doe 146096, this
  // is (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string TwoDigits(int v) {
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

bool Date::IsCalendarDay(int year, int month, int day) {
  // The month's range is tested before DaysInMonth, which indexes its table with month - 1.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

Date Date::FromYmd(int year, int month, int day) {
  if (!IsCalendarDay(year, month, day)) return Date();
  return FromDayNumber(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

// Takes any count without a range check, so a Date may lie outside the years 1 to 9999;
// compactInto allows for that.
Date Date::FromDayNumber(int64_t days) {
  Date d;
  d.empty_ = false;
  d.days_ = days;
  return d;
}

Date Date::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int Date::year() const {
  int y, m, d;
  CivilFromDays(days_, y, m, d);
  return empty_ ? 0 : y;
}
int Date::month() const {
  int y, m, d;
  CivilFromDays(days_, y, m, d);
  return empty_ ? 0 : m;
}
int Date::day() const {
  int y, m, d;
  CivilFromDays(days_, y, m, d);
  return empty_ ? 0 : d;
}

std::string Date::compact() const {
  char text[kCompactRoom];
  return std::string(text, compactInto(text));
}

// Writes no terminating zero: the returned count is the text's only length. It is 8 for the empty
// date and for years 0 to 9999, and 9 for the year 10000.
size_t Date::compactInto(char* out) const {
  if (empty_) {
    std::memset(out, ' ', 8);
    return 8;
  }
  int y, m, d;
  CivilFromDays(days_, y, m, d);
  char* end = out;
  if (y >= 0 && y <= 9999) {
    for (int power = 1000; power > 0; power /= 10) *end++ = static_cast<char>('0' + y / power % 10);
  } else {
    // Only a day number from outside the calendar's years gets here; its
    // year is written whole.
    char year[12];
    const size_t yearLength = static_cast<size_t>(std::to_chars(year, year + sizeof year, y).ptr - year);
    const size_t fill = yearLength < 4 ? 4 - yearLength : 0;
    std::memset(end, '0', fill);
    std::memcpy(end + fill, year, yearLength);
    end += fill + yearLength;
  }
  for (int part : {m, d}) {
    *end++ = static_cast<char>('0' + part / 10);
    *end++ = static_cast<char>('0' + part % 10);
  }
  return static_cast<size_t>(end - out);
}

Date Date::FromCompact(std::string_view text) {
  // Eight blanks pass this test but fail the digit test below, so the empty date's compact text
  // reads back as empty.
  if (text.size() != 8) return Date();
  int parts[3] = {0, 0, 0};
  const int lengths[3] = {4, 2, 2};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < lengths[i]; ++k, ++pos) {
      char c = text[pos];
      if (c < '0' || c > '9') return Date();
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  return FromYmd(parts[0], parts[1], parts[2]);
}

std::string Date::display() const { return display(g_dateFormat); }

std::string Date::display(std::string_view format) const {
  int y = 0, m = 0, d = 0;
  if (!empty_) CivilFromDays(days_, y, m, d);
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    // Setting bit 0x20 lowers a letter for the comparison only; other characters are copied from
    // the format unchanged.
    char c = static_cast<char>(format[i] | 0x20);
    size_t run = 1;
    if (c == 'y' || c == 'm' || c == 'd') {
      while (i + run < format.size() && static_cast<char>(format[i + run] | 0x20) == c) ++run;
      std::string part;
      if (c == 'y') {
        std::string year = std::to_string(y);
        if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
        // One to three y's give the year's last two digits, four or more the whole year:
        // 2024-03-05 under "mm/dd/yy" is "03/05/24".
        part = run >= 4 ? year : year.substr(year.size() - 2);
      } else {
        part = TwoDigits(c == 'm' ? m : d);
      }
      // Blanks of the same length stand for each part of an empty date, while the separators stay,
      // so columns keep their width.
      out += empty_ ? std::string(part.size(), ' ') : part;
    } else {
      out += format[i];
    }
    i += run;
  }
  return out;
}

// Days outside the years 1 to 9999 have no compact text: such sums give the
// empty date.
Date Date::plusDays(int64_t days) const {
  if (empty_) return *this;
  static const int64_t kFirst = DaysFromCivil(1, 1, 1), kLast = DaysFromCivil(9999, 12, 31);
  int64_t result;
  // The overflow test comes first because result is in order only when the sum fits 64 bits.
  if (__builtin_add_overflow(days_, days, &result) || result < kFirst || result > kLast) return Date();
  return FromDayNumber(result);
}

int Date::compare(const Date& o) const {
  if (empty_ || o.empty_) return empty_ == o.empty_ ? 0 : (empty_ ? -1 : 1);
  return days_ < o.days_ ? -1 : (days_ > o.days_ ? 1 : 0);
}

std::string SetDateFormat(std::string format) {
  std::string previous = std::move(g_dateFormat);
  g_dateFormat = std::move(format);
  return previous;
}

// A reference to the live string: its content changes with the next SetDateFormat, so copy it to
// keep it.
const std::string& DateFormat() { return g_dateFormat; }

std::string TimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

}  // namespace quellar
