// The calendar part of the kernel: from a day count to its calendar month
// and year, then to the quarter and year of a year that starts in any
// month, and to that quarter's first and last days. The days of the window
// (calendar_days.h) go through the lanes of the kernel's path where it has
// them, the rest through the portable loops here.

#include "calendar.h"

#include <climits>

#include "calendar_days.h"
#include "kernel.h"

namespace plovenix {

namespace {

// Outside the window of calendar_days.h, the 400-year cycle of the
// Gregorian calendar, 146097 days (Howard Hinnant's days-to-civil
// arithmetic).
constexpr std::int64_t to_march_zero = 719468;  // 1970-01-01 less 0000-03-01
constexpr std::int64_t cycle_days = 146097;
// Counted from 2^23 cycles before 0000-03-01, every day R's years reach is
// a positive count, so the division is of an unsigned number.
constexpr std::int64_t cycles_before = std::int64_t{1} << 23;

// The calendar month (0 is January) and year of the day `days` after
// 1970-01-01, in the proleptic Gregorian calendar.
struct civil {
  int month;
  std::int64_t year;
};

inline civil civil_of(std::int64_t days) {
  const auto z = static_cast<std::uint64_t>(days + to_march_zero +
                                            cycles_before * cycle_days);
  const std::uint64_t era = z / cycle_days;
  const auto doe = static_cast<std::uint32_t>(z - era * cycle_days);
  const std::uint32_t yoe =
      (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint32_t mp = march_month(doy);
  const std::int64_t year =
      (static_cast<std::int64_t>(era) - cycles_before) * 400 + yoe + (mp >= 10);
  return {calendar_month(mp), year};
}

// The day after 1970-01-01 of the first of March of `year`; the inverse.
std::int64_t march_first(std::int64_t year) {
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yoe = year - era * 400;
  return era * cycle_days + yoe * 365 + yoe / 4 - yoe / 100 - to_march_zero;
}

// The days whose year R's date-times hold: R keeps the year less 1900 in
// an int, whose smallest value is its NA.
struct day_range {
  double first, end;  // in the unit of the input: first <= v < end
};

day_range held_days(std::int64_t per_day) {
  // 1 January of a year is 306 days after 1 March of the year before.
  auto january_first = [](std::int64_t year) {
    return march_first(year - 1) + 306;
  };
  const std::int64_t first = january_first(1900 + std::int64_t{INT_MIN} + 1);
  const std::int64_t end = january_first(1900 + std::int64_t{INT_MAX} + 1);
  return {static_cast<double>(first * per_day),
          static_cast<double>(end * per_day)};
}

// A year that starts in month s (1 to 12) ends in the calendar year it is
// named after: with s = 7, July 2025 is the first quarter of 2026. By
// calendar month, 0 to 11, the quarter, whether its year is named after
// the next calendar year, and the months since its quarter began; and by
// day of a year from 1 March, the quarter and the years to add.
struct fiscal_year {
  int quarter[12];
  int next_year[12];
  int into_quarter[12];
  std::uint8_t day_quarter[366];
  std::uint8_t day_next_year[366];
  explicit fiscal_year(int start) {
    for (int m = 0; m < 12; ++m) {
      const int since_start = (m - (start - 1) + 12) % 12;
      quarter[m] = since_start / 3 + 1;
      next_year[m] = start != 1 && m >= start - 1;
      into_quarter[m] = since_start % 3;
    }
    for (int d = 0; d < 366; ++d) {
      const std::uint32_t mp = march_month(d);
      const int m = calendar_month(mp);
      day_quarter[d] = static_cast<std::uint8_t>(quarter[m]);
      // January and February close the year from 1 March.
      day_next_year[d] = static_cast<std::uint8_t>(next_year[m] + (mp >= 10));
    }
  }
};

// The whole day of a time, in units of which per_day make a day; false for
// a time that has none or whose year R does not hold.
template <std::int64_t per_day>
inline bool day_of(double v, const day_range &range, std::int64_t &day) {
  if (!(v >= range.first && v < range.end)) return false;
  const std::int64_t whole = floor_whole(v);
  day = per_day == 1 ? whole : floor_div(whole, per_day);
  return true;
}

// Every int is a day of such a year, and a second of it.
template <std::int64_t per_day>
inline bool day_of(int v, const day_range &, std::int64_t &day) {
  day = per_day == 1 ? v : floor_div(v, per_day);
  return v != na_int;
}

// What the portable loops of one call read: the days R holds, and the
// year's tables, built once.
struct call_tables {
  day_range range;
  fiscal_year fy;
  double na_real;
  call_tables(std::int64_t per_day, const calendar_form &form)
      : range(held_days(per_day)),
        fy(form.fiscal_start),
        na_real(form.na_real) {}
};

// The portable loops: the calendar quarters, or the years with their
// quarters, one value at a time.
template <std::int64_t per_day, typename T>
void portable_calendar(const T *src, int *dst, std::ptrdiff_t n,
                       const call_tables &c) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], c.range, day)) {
      dst[i] = na_int;
      continue;
    }
    const auto t = static_cast<std::uint64_t>(day - window_start);
    dst[i] =
        t < window_days
            ? c.fy.day_quarter[in_window(static_cast<std::uint32_t>(t)).day]
            : c.fy.quarter[civil_of(day).month];
  }
}

template <std::int64_t per_day, typename T>
void portable_calendar(const T *src, double *dst, std::ptrdiff_t n,
                       const call_tables &c) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], c.range, day)) {
      dst[i] = c.na_real;
      continue;
    }
    std::int64_t year;
    int quarter;
    const auto t = static_cast<std::uint64_t>(day - window_start);
    if (t < window_days) {
      const window_day w = in_window(static_cast<std::uint32_t>(t));
      year = 1900 + w.year + c.fy.day_next_year[w.day];
      quarter = c.fy.day_quarter[w.day];
    } else {
      const civil cv = civil_of(day);
      year = cv.year + c.fy.next_year[cv.month];
      quarter = c.fy.quarter[cv.month];
    }
    // As R computes year + quarter / 10, to the bit.
    dst[i] = static_cast<double>(year) + quarter / 10.0;
  }
}

// The lanes of the kernel's path for each kind of pass.
auto lanes_for(const calendar_lanes &l, const double *, int *)
    -> decltype(l.quarters) {
  return l.quarters;
}
auto lanes_for(const calendar_lanes &l, const int *, int *)
    -> decltype(l.int_quarters) {
  return l.int_quarters;
}
auto lanes_for(const calendar_lanes &l, const double *, double *)
    -> decltype(l.year_quarters) {
  return l.year_quarters;
}
auto lanes_for(const calendar_lanes &l, const int *, double *)
    -> decltype(l.int_year_quarters) {
  return l.int_year_quarters;
}

// The kernel's path takes what its lanes can, and the portable loop the
// groups they stop at and the tail.
template <std::int64_t per_day, typename T, typename Out>
void run_calendar(const T *src, Out *dst, std::ptrdiff_t n,
                  const calendar_form &form) {
  const call_tables c(per_day, form);
  const calendar_lanes *lanes = kernel_calendar();
  if (lanes == nullptr) return portable_calendar<per_day>(src, dst, n, c);
  const auto run = lanes_for(*lanes, src, dst);
  for (std::ptrdiff_t i = 0; i < n;) {
    i += run(src + i, dst + i, n - i, form);
    const std::ptrdiff_t rest = n - i < lanes->width ? n - i : lanes->width;
    portable_calendar<per_day>(src + i, dst + i, rest, c);
    i += rest;
  }
}

// Day counts, or seconds.
template <typename T, typename Out>
void calendar_of(const T *src, Out *dst, std::ptrdiff_t n,
                 const calendar_form &form) {
  if (form.per_day == 1)
    run_calendar<1>(src, dst, n, form);
  else
    run_calendar<86400>(src, dst, n, form);
}

// The day after 1970-01-01 of the first day of the month `months` after
// January of year 0.
inline std::int64_t first_of_month(std::int64_t months) {
  const std::int64_t year = floor_div(months, 12);
  return days_from_civil(year, static_cast<int>(months - year * 12));
}

// By day of a year from 1 March, the days back to the first day of its
// quarter and on to the last, with February of 28 days; and whether that
// first day lies before 1 March, where the year before ends on a leap day,
// or that last day at or after the end of February, where this year does.
struct quarter_bounds {
  std::int16_t back[366], ahead[366];
  std::uint8_t back_over_leap[366], ahead_over_leap[366];
  explicit quarter_bounds(const fiscal_year &fy) {
    for (int d = 0; d < 366; ++d) {
      const auto mp = static_cast<int>(march_month(d));
      // Months from March of this year to the quarter's first: -2 is
      // January of the year before.
      const int from = mp - fy.into_quarter[calendar_month(mp)];
      const int first = from < 0 ? march_month_first(from + 12) - 365
                                 : march_month_first(from);
      const int next = from + 3 < 12 ? march_month_first(from + 3)
                                     : 365 + march_month_first(from + 3 - 12);
      back[d] = static_cast<std::int16_t>(d - first);
      ahead[d] = static_cast<std::int16_t>(next - 1 - d);
      back_over_leap[d] = from < 0;
      ahead_over_leap[d] = from + 3 >= 12;
    }
  }
};

// The first day of each time's quarter, or the last. In the window but its
// first and last years, every fourth year from 1 March ends on a leap day,
// the fourth of its group, where in_window() counts the years; elsewhere
// the calendar month gives the quarter's first month, and the next
// quarter's first day less one is the last.
template <std::int64_t per_day, typename T>
void quarter_days(const T *src, double *dst, std::ptrdiff_t n, int start,
                  bool last, double na) {
  const day_range range = held_days(per_day);
  const fiscal_year fy(start);
  const quarter_bounds qb(fy);
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], range, day)) {
      dst[i] = na;
      continue;
    }
    const auto t = static_cast<std::uint64_t>(day - window_start);
    if (t - 365 < window_days - 730) {
      const window_day w = in_window(static_cast<std::uint32_t>(t));
      const std::int64_t bound =
          last ? day + qb.ahead[w.day] +
                     (qb.ahead_over_leap[w.day] & (w.year % 4 == 3))
               : day - qb.back[w.day] -
                     (qb.back_over_leap[w.day] & (w.year % 4 == 0));
      dst[i] = static_cast<double>(bound);
      continue;
    }
    const civil c = civil_of(day);
    const std::int64_t first = c.year * 12 + c.month - fy.into_quarter[c.month];
    dst[i] = static_cast<double>(last ? first_of_month(first + 3) - 1
                                      : first_of_month(first));
  }
}

// As year_quarters(), the year and quarter as one number. In the window,
// by day of each group of four years from 1 March: its code counted from
// the group's first year.
template <std::int64_t per_day, typename T>
void quarter_codes(const T *src, std::int64_t *dst, std::ptrdiff_t n,
                   int start) {
  const day_range range = held_days(per_day);
  const fiscal_year fy(start);
  std::int16_t in_four[1461];
  for (std::uint32_t r = 0; r < 1461; ++r) {
    const window_day w = in_window(r);
    in_four[r] = static_cast<std::int16_t>(
        4 * (w.year + fy.day_next_year[w.day]) + fy.day_quarter[w.day] - 1);
  }
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], range, day)) {
      dst[i] = no_code;
      continue;
    }
    const auto t = static_cast<std::uint64_t>(day - window_start);
    if (t < window_days) {
      const auto four = static_cast<std::uint32_t>(t) / 1461;
      dst[i] = 4 * (1900 + std::int64_t{four} * 4) +
               in_four[static_cast<std::uint32_t>(t) - four * 1461];
    } else {
      const civil c = civil_of(day);
      dst[i] = 4 * (c.year + fy.next_year[c.month]) + fy.quarter[c.month] - 1;
    }
  }
}

template <typename T>
void quarter_days_of(const T *src, double *dst, std::ptrdiff_t n,
                     calendar_form form, bool last) {
  if (form.per_day == 1)
    quarter_days<1>(src, dst, n, form.fiscal_start, last, form.na_real);
  else
    quarter_days<86400>(src, dst, n, form.fiscal_start, last, form.na_real);
}

template <typename T>
void quarter_codes_of(const T *src, std::int64_t *dst, std::ptrdiff_t n,
                      calendar_form form) {
  if (form.per_day == 1)
    quarter_codes<1>(src, dst, n, form.fiscal_start);
  else
    quarter_codes<86400>(src, dst, n, form.fiscal_start);
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, int month) {
  return march_first(year - (month < 2)) +
         march_month_first(months_from_march(month));
}

std::int64_t days_to_next_quarter(std::int64_t day, int shift) {
  const auto t = static_cast<std::uint64_t>(day - window_start);
  if (t < window_days) {
    const window_day w = in_window(static_cast<std::uint32_t>(t));
    // Months from March: quarters start where month + 2 - shift is a
    // multiple of 3; month 12 is the next March.
    const std::uint32_t mp = march_month(w.day);
    const std::uint32_t next = mp + 3 - (mp + 14 - shift) % 3;
    // Every fourth year ends on a leap day but the window's last, which
    // ends on 2100-02-28.
    const std::uint32_t length = 365 + (w.year % 4 == 3 && w.year != 199);
    // Without a branch, which months would mispredict.
    const std::uint32_t wrap = next >= 12;
    const std::uint32_t first =
        wrap * length + static_cast<std::uint32_t>(march_month_first(
                            static_cast<int>(next - 12 * wrap)));
    return std::int64_t{first} - w.day;
  }
  const civil c = civil_of(day);
  const std::int64_t m = 12 * c.year + c.month;
  const std::int64_t next = m + 3 - ((m - shift) % 3 + 3) % 3;
  const std::int64_t year = floor_div(next, 12);
  return days_from_civil(year, static_cast<int>(next - 12 * year)) - day;
}

void days_to_next_quarters(const std::int64_t *days, std::int64_t *left,
                           std::ptrdiff_t n, int shift) {
  for (std::ptrdiff_t i = 0; i < n; ++i)
    left[i] = days_to_next_quarter(days[i], shift);
}

void calendar_quarters(const double *src, int *dst, std::ptrdiff_t n,
                       calendar_form form) {
  calendar_of(src, dst, n, form);
}

void calendar_quarters(const int *src, int *dst, std::ptrdiff_t n,
                       calendar_form form) {
  calendar_of(src, dst, n, form);
}

void calendar_year_quarters(const double *src, double *dst, std::ptrdiff_t n,
                            calendar_form form) {
  calendar_of(src, dst, n, form);
}

void calendar_year_quarters(const int *src, double *dst, std::ptrdiff_t n,
                            calendar_form form) {
  calendar_of(src, dst, n, form);
}

void calendar_quarter_days(const double *src, double *dst, std::ptrdiff_t n,
                           calendar_form form, bool last) {
  quarter_days_of(src, dst, n, form, last);
}

void calendar_quarter_days(const int *src, double *dst, std::ptrdiff_t n,
                           calendar_form form, bool last) {
  quarter_days_of(src, dst, n, form, last);
}

void calendar_quarter_codes(const double *src, std::int64_t *dst,
                            std::ptrdiff_t n, calendar_form form) {
  quarter_codes_of(src, dst, n, form);
}

void calendar_quarter_codes(const int *src, std::int64_t *dst, std::ptrdiff_t n,
                            calendar_form form) {
  quarter_codes_of(src, dst, n, form);
}

}  // namespace plovenix
