#ifndef PLOVENIX_CALENDAR_H
#define PLOVENIX_CALENDAR_H

// The calendar part of the kernel: the quarter, the year with its quarter
// and the quarter's first and last days, of day counts and of seconds
// counted in UTC, for a year that starts in any month. Plain C++ over
// arrays, free of R like kernel.h, so that it can be read and tested on its
// own; the .Call entry is in call.cpp.

#include <climits>
#include <cstddef>
#include <cstdint>

namespace plovenix {

// What a pass over times gives: their quarters as integers, or the year
// with its quarter as year + quarter / 10 (2026.1).
struct calendar_form {
  // Units of the input per day: 1 for day counts, 86400 for seconds.
  std::int64_t per_day;
  // Month that starts the year, 1 to 12; a year is named after the
  // calendar year in which it ends.
  int fiscal_start;
  // What a missing year with its quarter is written as: R's NA_real_.
  double na_real;
};

// R's integer NA, in and out.
constexpr int na_int = INT_MIN;

// Day counts or seconds since 1970-01-01 (UTC) in src[0, n). A time's day
// is the day of its whole unit, so a day's fraction stays in its day. NaN,
// infinite values, na_int and days whose year R cannot hold give na_int or
// form.na_real.
void calendar_quarters(const double *src, int *dst, std::ptrdiff_t n,
                       calendar_form form);
void calendar_quarters(const int *src, int *dst, std::ptrdiff_t n,
                       calendar_form form);
void calendar_year_quarters(const double *src, double *dst, std::ptrdiff_t n,
                            calendar_form form);
void calendar_year_quarters(const int *src, double *dst, std::ptrdiff_t n,
                            calendar_form form);

// The floor of v, a double within the range of an int64: its truncation,
// less one where that rounded up.
inline std::int64_t floor_whole(double v) {
  const auto whole = static_cast<std::int64_t>(v);
  return whole - (static_cast<double>(whole) > v);
}

// a / b rounded down, for b > 0.
inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return q - (q * b > a);
}

// The civil arithmetic that the date-times of zones.cpp share: the day
// after 1970-01-01 of the first of calendar month `month` (0 is January, 0
// to 11) of `year`, proleptic Gregorian, for the years R holds and beyond.
std::int64_t days_from_civil(std::int64_t year, int month);
// The days from `day` to the first day of the next quarter of a year that
// starts `shift` months after January (fiscal_start - 1): 1 on a
// quarter's last day.
std::int64_t days_to_next_quarter(std::int64_t day, int shift);
// The same for days[0, n), into left.
void days_to_next_quarters(const std::int64_t *days, std::int64_t *left,
                           std::ptrdiff_t n, int shift);

// The first day of each time's quarter, or with `last` its last day, as a
// day count since 1970-01-01; form.na_real where the time has none.
void calendar_quarter_days(const double *src, double *dst, std::ptrdiff_t n,
                           calendar_form form, bool last);
void calendar_quarter_days(const int *src, double *dst, std::ptrdiff_t n,
                           calendar_form form, bool last);

// Each time's year with its quarter as one number, 4 * year + quarter - 1,
// so that a year's quarters are consecutive numbers; no_code where the
// time has none.
constexpr std::int64_t no_code = INT64_MIN;
void calendar_quarter_codes(const double *src, std::int64_t *dst,
                            std::ptrdiff_t n, calendar_form form);
void calendar_quarter_codes(const int *src, std::int64_t *dst, std::ptrdiff_t n,
                            calendar_form form);

}  // namespace plovenix

#endif
