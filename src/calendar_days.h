#ifndef PLOVENIX_CALENDAR_DAYS_H
#define PLOVENIX_CALENDAR_DAYS_H

// The day arithmetic of the calendar, written once: the portable loops of
// calendar.cpp run it one day at a time, and a vector path's calendar lanes
// (kernel_<set>.cpp) fold the same steps into multiply-adds on many days.
// Plain C++, free of R.

#include <cstdint>

namespace plovenix {

// Days are counted in years that start on 1 March, so that the leap day
// ends each year; January and February close the year before. From
// 1900-03-01 to 2100-02-28 every fourth such year ends on a leap day, so
// there the year and the day within it come from divisions of small
// numbers by constants: this window. Other days take the 400-year cycle of
// the Gregorian calendar (calendar.cpp).
constexpr std::int64_t window_start = -25508;  // 1900-03-01
constexpr std::uint32_t window_days = 73049;   // to 2100-02-28

// The month, 0 for March to 11 for February, of the day `day` (0 to 365) of
// a year from 1 March. The months from March run 31, 30, 31, 30, 31 days,
// 153 in five, and again from August; so a month is five 153rds of a day
// count, moved by 2 so that each first day lands on a whole month.
constexpr std::uint32_t march_month(std::uint32_t day) {
  return (5 * day + 2) / 153;
}

// The inverse: the day of a year from 1 March on which the month `march`
// (0 for March, up to 12 for the next March) starts.
constexpr int march_month_first(int march) { return (153 * march + 2) / 5; }

// The calendar month, 0 for January, of a month counted from March.
constexpr int calendar_month(std::uint32_t march) {
  return static_cast<int>(march < 10 ? march + 2 : march - 10);
}

// The month counted from March of the calendar month `month`, 0 for
// January.
constexpr int months_from_march(int month) {
  return month < 2 ? month + 10 : month - 2;
}

// The months from the first month of a year that starts in month `start`
// (1 to 12) to March: March's place in that year, from 0. A month counted
// from March is month march + months_to_march(start) of that year, and the
// months from 12 on belong to the year after.
constexpr int months_to_march(int start) { return (15 - start) % 12; }

// The year from 1 March, counted from 1900, and the day within it of a day
// `t` days after 1900-03-01 and before 2100-03-01: in four such years of
// 1461 days, the fourth ends on the leap day, so a year is a quarter of
// 1461 days, shifted by 3 quarter-days so that each first of March lands on
// a whole year.
struct window_day {
  std::uint32_t year, day;
};

inline window_day in_window(std::uint32_t t) {
  const std::uint32_t quarter_days = 4 * t + 3;
  return {quarter_days / 1461, quarter_days % 1461 / 4};
}

}  // namespace plovenix

#endif
