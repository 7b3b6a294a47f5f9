// Local days of date-times in any time zone, from the bracket of offsets
// any zone can have, and the days that the fields of a POSIXlt show.

#include "zones.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "calendar.h"

namespace plovenix {

namespace {

// Every offset from UTC that R's conversion can apply, in whole seconds.
// The tz database's extremes are local mean times, -15:56:08 (Asia/Manila
// before its 1844 move across the date line) and +15:13:42
// (America/Metlakatla before 1867); its largest standard and daylight
// offsets, +14:00 (Pacific/Kiritimati, Apia from 2011), lie within. A
// POSIX TZ string can say more: -24:59:59 to +25:59:59 with its hour of
// daylight saving, the range RFC 8536 asks zone files to keep to and the
// one glibc clamps to. The bracket is that range, so a hand-written TZ
// is read exactly too; it leaves R the instants within about a day of a
// quarter's start.
constexpr std::int64_t min_offset = -(24 * 3600 + 59 * 60 + 59);
constexpr std::int64_t max_offset = 25 * 3600 + 59 * 60 + 59;
constexpr std::int64_t day_seconds = 86400;
// format() shows no date where the day of the month, once the time has
// carried into it, lies beyond a million either way.
constexpr std::int64_t max_mday = 1000000;
// Beyond this many seconds either way no local day has a year R holds
// (2^31 years from 1900, about 6.8e16 s), and civil_of() still counts.
constexpr double far_seconds = 9e16;

// The first day of every month from 1800 to 2199, so that the common years
// of a POSIXlt take a lookup where the rest take the arithmetic of
// days_from_civil(); made once, on first use.
struct month_starts {
  static constexpr int first_year = 1800;
  static constexpr int months = 400 * 12;
  int day[months];
  month_starts() {
    for (int k = 0; k < months; ++k)
      day[k] = static_cast<int>(days_from_civil(first_year + k / 12, k % 12));
  }
};

const month_starts &starts() {
  static const month_starts table;
  return table;
}

// The value of a field at i as an int, as R's coercion takes it: a double
// is truncated, and NaN or one outside an int is NA.
template <bool recycled>
inline bool field_at(const lt_field &f, std::ptrdiff_t i, std::int64_t &v) {
  const std::ptrdiff_t k = recycled ? i % f.length : i;
  if (f.ints) {
    v = f.ints[k];
    return f.ints[k] != INT_MIN;
  }
  const double d = f.reals[k];
  if (!(d > INT_MIN && d < static_cast<double>(INT_MAX) + 1)) return false;
  v = static_cast<std::int64_t>(d);
  return true;
}

// Seconds floored, as format() reads them.
template <bool recycled>
inline bool sec_at(const lt_field &f, std::ptrdiff_t i, std::int64_t &v) {
  const std::ptrdiff_t k = recycled ? i % f.length : i;
  if (f.ints) {
    v = f.ints[k];
    return f.ints[k] != INT_MIN;
  }
  const double d = std::floor(f.reals[k]);
  if (!(d > INT_MIN && d <= INT_MAX)) return false;
  v = static_cast<std::int64_t>(d);
  return true;
}

// The day the fields at i show; false where they show none.
template <bool recycled>
bool day_of_fields(const lt_fields &f, std::ptrdiff_t i, std::int64_t &out) {
  std::int64_t sec, min, hour, mday, mon, year;
  if (!(sec_at<recycled>(f.sec, i, sec) && field_at<recycled>(f.min, i, min) &&
        field_at<recycled>(f.hour, i, hour) &&
        field_at<recycled>(f.mday, i, mday) &&
        field_at<recycled>(f.mon, i, mon) &&
        field_at<recycled>(f.year, i, year)))
    return false;
  // Carried step by step as R's validate_tm() carries them: a sec from 0
  // to 60 (a leap second) stays in its minute.
  if (sec < 0 || sec > 60) {
    min += floor_div(sec, 60);
    sec -= 60 * floor_div(sec, 60);
  }
  if (min < 0 || min > 59) {
    hour += floor_div(min, 60);
    min -= 60 * floor_div(min, 60);
  }
  // 24:00:00 is the next day's midnight; where that day lies beyond its
  // month, format() shows the first of the next month.
  if (hour == 24 && min == 0 && sec == 0) {
    hour = 0;
    ++mday;
    if (mon >= 0 && mon <= 11) {
      const int m = static_cast<int>(mon);
      const std::int64_t length = m == 11
                                      ? 31
                                      : days_from_civil(1900 + year, m + 1) -
                                            days_from_civil(1900 + year, m);
      if (mday > length) {
        ++mon;
        mday = 1;
      }
    }
  }
  const std::int64_t day = mday + floor_div(hour, 24);
  if (day < -max_mday || day > max_mday) return false;
  const std::int64_t years = floor_div(mon, 12);
  const auto month = static_cast<int>(mon - 12 * years);
  out = days_from_civil(1900 + year + years, month) + day - 1;
  return true;
}

// Writes a day, or NA, as a double; as an int, false where it has none.
inline bool put(double *dst, bool ok, std::int64_t day, double na) {
  *dst = ok ? static_cast<double>(day) : na;
  return true;
}

inline bool put(int *dst, bool ok, std::int64_t day, double) {
  if (!ok) {
    *dst = na_int;
    return true;
  }
  *dst = static_cast<int>(day);
  return day > INT_MIN && day <= INT_MAX;
}

template <bool recycled, typename Out>
bool any_lt_days(const lt_fields &f, Out *dst, std::ptrdiff_t n, double na) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day = 0;
    const bool ok = day_of_fields<recycled>(f, i, day);
    if (!put(dst + i, ok, day, na)) return false;
  }
  return true;
}

// The fields as.POSIXlt() makes, sec in doubles and the rest in ints, none
// recycled: a time within its day and a month within its year, of the
// years of the table, take a lookup; any other row the rule above.
template <typename Out>
bool normal_lt_days(const lt_fields &f, Out *dst, std::ptrdiff_t n, double na) {
  const month_starts &t = starts();
  const int *min = f.min.ints, *hour = f.hour.ints, *mday = f.mday.ints;
  const int *mon = f.mon.ints, *year = f.year.ints;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const double sec = f.sec.reals[i];
    // Years less 1900 from -100 on, counted as unsigned: those before wrap
    // to large numbers.
    const unsigned y = static_cast<unsigned>(year[i]) + 100u;
    if (sec >= 0 && sec < 61 && static_cast<unsigned>(min[i]) < 60 &&
        static_cast<unsigned>(hour[i]) < 24 &&
        static_cast<unsigned>(mon[i]) < 12 && mday[i] >= -max_mday &&
        mday[i] <= max_mday && y < 400) {
      dst[i] = static_cast<Out>(t.day[y * 12 + mon[i]] + (mday[i] - 1));
      continue;
    }
    std::int64_t day = 0;
    const bool ok = day_of_fields<false>(f, i, day);
    if (!put(dst + i, ok, day, na)) return false;
  }
  return true;
}

template <typename Out>
bool lt_days_into(const lt_fields &f, Out *dst, std::ptrdiff_t n, double na) {
  const lt_field *all[] = {&f.sec, &f.min, &f.hour, &f.mday, &f.mon, &f.year};
  bool recycled = false;
  for (const lt_field *field : all) {
    if (field->length == 0) {
      for (std::ptrdiff_t i = 0; i < n; ++i) put(dst + i, false, 0, na);
      return true;
    }
    recycled = recycled || field->length != n;
  }
  const bool ints =
      f.min.ints && f.hour.ints && f.mday.ints && f.mon.ints && f.year.ints;
  if (!recycled && ints && f.sec.reals) return normal_lt_days(f, dst, n, na);
  return recycled ? any_lt_days<true>(f, dst, n, na)
                  : any_lt_days<false>(f, dst, n, na);
}

}  // namespace

std::ptrdiff_t bracketed_days(const double *src, double *dst, std::ptrdiff_t n,
                              int fiscal_start, double na_real) {
  const int shift = fiscal_start - 1;
  std::ptrdiff_t unresolved = 0;
  // In chunks, so that the calendar's loop over the days runs on its own.
  constexpr std::ptrdiff_t chunk = 512;
  std::int64_t first[chunk], left[chunk];
  // The days from the first end of the bracket to the last, 2 or 3; -1
  // for a time with no day.
  std::int8_t width[chunk];
  for (std::ptrdiff_t at = 0; at < n; at += chunk) {
    const std::ptrdiff_t m = n - at < chunk ? n - at : chunk;
    for (std::ptrdiff_t j = 0; j < m; ++j) {
      const double v = src[at + j];
      if (!(v > -far_seconds && v < far_seconds)) {
        first[j] = 0;
        width[j] = -1;
        continue;
      }
      // R converts the whole second at or before v, and an offset is whole
      // seconds, so the local day is that of floor(v) + offset.
      const std::int64_t whole = floor_whole(v);
      first[j] = floor_div(whole + min_offset, day_seconds);
      width[j] = static_cast<std::int8_t>(
          floor_div(whole + max_offset, day_seconds) - first[j]);
    }
    days_to_next_quarters(first, left, m, shift);
    // A quarter is a run of days: the local day lies between the two ends.
    for (std::ptrdiff_t j = 0; j < m; ++j) {
      if (width[j] < 0) {
        dst[at + j] = na_real;
      } else if (width[j] < left[j]) {
        dst[at + j] = static_cast<double>(first[j]);
      } else {
        dst[at + j] = unresolved_day;
        ++unresolved;
      }
    }
  }
  return unresolved;
}

void lt_days(const lt_fields &fields, double *dst, std::ptrdiff_t n,
             double na_real) {
  lt_days_into(fields, dst, n, na_real);
}

bool lt_days(const lt_fields &fields, int *dst, std::ptrdiff_t n) {
  return lt_days_into(fields, dst, n, 0);
}

}  // namespace plovenix
