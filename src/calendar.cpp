// The calendar part of the kernel: from a day count to its calendar month
// and year, then to the quarter and year of a year that starts in any
// month.

#include "calendar.h"

#include <climits>
#include <cstring>

#include "kernel.h"

#if PLOVENIX_X86_PATHS
#include <immintrin.h>
#endif

namespace plovenix {

namespace {

// Days are counted in years that start on 1 March, so that the leap day
// ends each year; January and February close the year before. From
// 1900-03-01 to 2100-02-28 every fourth such year ends on a leap day, so
// there the year and the day within it come from two divisions of small
// numbers by constants, and the quarter from a table by that day. Other
// days take the 400-year cycle of the Gregorian calendar, 146097 days
// (Howard Hinnant's days-to-civil arithmetic).
constexpr std::int64_t to_march_zero = 719468;  // 1970-01-01 less 0000-03-01
constexpr std::int64_t cycle_days = 146097;
// Counted from 2^23 cycles before 0000-03-01, every day R's years reach is
// a positive count, so the division is of an unsigned number.
constexpr std::int64_t cycles_before = std::int64_t{1} << 23;
constexpr std::int64_t window_start = -25508;  // 1900-03-01
constexpr std::uint32_t window_days = 73049;   // to 2100-02-28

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
  const std::uint32_t mp = (5 * doy + 2) / 153;  // 0 is March
  const std::int64_t year =
      (static_cast<std::int64_t>(era) - cycles_before) * 400 + yoe + (mp >= 10);
  return {static_cast<int>(mp < 10 ? mp + 2 : mp - 10), year};
}

// The year from 1 March, counted from 1900, and the day within it of a day
// `t` days after 1900-03-01 and before 2100-03-01.
struct window_day {
  std::uint32_t year, day;
};

inline window_day in_window(std::uint32_t t) {
  const std::uint32_t four = t / 1461;
  const std::uint32_t r = t - four * 1461;
  const std::uint32_t y = r / 365 - (r == 1460);  // 1460 is the leap day
  return {four * 4 + y, r - y * 365};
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
// calendar month, 0 to 11, the quarter and the years to add; and by day of
// a year from 1 March, the same.
struct fiscal_year {
  int quarter[12];
  int later[12];
  std::uint8_t day_quarter[366];
  std::uint8_t day_later[366];
  explicit fiscal_year(int start) {
    for (int m = 0; m < 12; ++m) {
      quarter[m] = (m - (start - 1) + 12) % 12 / 3 + 1;
      later[m] = start != 1 && m >= start - 1;
    }
    for (int d = 0; d < 366; ++d) {
      const int mp = (5 * d + 2) / 153;
      const int m = mp < 10 ? mp + 2 : mp - 10;
      day_quarter[d] = static_cast<std::uint8_t>(quarter[m]);
      // January and February close the year from 1 March.
      day_later[d] = static_cast<std::uint8_t>(later[m] + (mp >= 10));
    }
  }
};

// The whole day of a time, in units of which per_day make a day; false for
// a time that has none or whose year R does not hold. The floor of a double
// is its truncation, less one where that rounded up.
template <std::int64_t per_day>
inline bool day_of(double v, const day_range &range, std::int64_t &day) {
  if (!(v >= range.first && v < range.end)) return false;
  auto whole = static_cast<std::int64_t>(v);
  whole -= static_cast<double>(whole) > v;
  day = per_day == 1 ? whole : floor_div(whole, per_day);
  return true;
}

// Every int is a day of such a year, and a second of it.
template <std::int64_t per_day>
inline bool day_of(int v, const day_range &, std::int64_t &day) {
  day = per_day == 1 ? v : floor_div(v, per_day);
  return v != na_int;
}

template <std::int64_t per_day, typename T>
void quarters_by(const T *src, int *dst, std::ptrdiff_t n,
                 const day_range &range, const fiscal_year &fy) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], range, day)) {
      dst[i] = na_int;
      continue;
    }
    const auto t = static_cast<std::uint64_t>(day - window_start);
    dst[i] = t < window_days
                 ? fy.day_quarter[in_window(static_cast<std::uint32_t>(t)).day]
                 : fy.quarter[civil_of(day).month];
  }
}

template <std::int64_t per_day, typename T>
void quarters(const T *src, int *dst, std::ptrdiff_t n, int start) {
  quarters_by<per_day>(src, dst, n, held_days(per_day), fiscal_year(start));
}

#if PLOVENIX_X86_PATHS
// The quarters of day counts, eight at a time in AVX2 where all eight lie
// in the window; any other eight go through the scalar loop, with the
// tables built once for the call, as a date column with NAs sends most
// groups there. That loop is SSE code, so the upper halves of the
// registers are cleared before it. In the window, with
// t days since 1900-03-01, the year from 1 March is (4t + 3) / 1461, the
// day within it a quarter of the remainder, and the month (5 * day + 2) /
// 153; so the quarter counted from `start` is (5 * day + 2 + 153 * shift) /
// 459, modulo 4, plus 1, shift being the months from March to `start`.
// Each quotient is taken half a unit away from a whole number, where its
// rounding cannot reach the next; in floats, which hold every number here
// exactly, eight lanes wide. The days themselves are floored in doubles.
__attribute__((target("avx2,fma"))) inline __m256 days_since_window(
    const double *p, __m256d base) {
  const __m256d a = _mm256_round_pd(_mm256_loadu_pd(p), _MM_FROUND_FLOOR);
  const __m256d b = _mm256_round_pd(_mm256_loadu_pd(p + 4), _MM_FROUND_FLOOR);
  const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(a, base));
  const __m128 hi = _mm256_cvtpd_ps(_mm256_sub_pd(b, base));
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// Ints are whole days already; those from 2^24 on, NA among them, round to
// floats that lie outside the window as they do.
__attribute__((target("avx2,fma"))) inline __m256 days_since_window(
    const int *p, __m256d base) {
  const __m256 v = _mm256_cvtepi32_ps(
      _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)));
  return _mm256_sub_ps(
      v, _mm256_set1_ps(static_cast<float>(_mm256_cvtsd_f64(base))));
}

template <typename T>
__attribute__((target("avx2,fma"))) void day_quarters_avx2(const T *src,
                                                           int *dst,
                                                           std::ptrdiff_t n,
                                                           int start) {
  const __m256d base = _mm256_set1_pd(static_cast<double>(window_start));
  const __m256 zero = _mm256_setzero_ps();
  const __m256 days = _mm256_set1_ps(window_days);
  const float shifted = 2.5f + 153.0f * ((15 - start) % 12);
  const __m256i three = _mm256_set1_epi32(3), one = _mm256_set1_epi32(1);
  const day_range range = held_days(1);
  const fiscal_year fy(start);
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 t = days_since_window(src + i, base);
    const __m256 in = _mm256_and_ps(_mm256_cmp_ps(t, zero, _CMP_GE_OQ),
                                    _mm256_cmp_ps(t, days, _CMP_LT_OQ));
    if (_mm256_movemask_ps(in) != 255) {
      _mm256_zeroupper();
      quarters_by<1>(src + i, dst + i, 8, range, fy);
      continue;
    }
    const __m256 t4 = _mm256_fmadd_ps(t, _mm256_set1_ps(4), _mm256_set1_ps(3));
    const __m256 year =
        _mm256_round_ps(_mm256_fmadd_ps(t4, _mm256_set1_ps(1.0f / 1461),
                                        _mm256_set1_ps(0.5f / 1461)),
                        _MM_FROUND_FLOOR);
    const __m256 r = _mm256_fnmadd_ps(year, _mm256_set1_ps(1461), t4);
    const __m256 day = _mm256_round_ps(_mm256_mul_ps(r, _mm256_set1_ps(0.25f)),
                                       _MM_FROUND_FLOOR);
    const __m256i k = _mm256_cvttps_epi32(_mm256_fmadd_ps(
        day, _mm256_set1_ps(5.0f / 459), _mm256_set1_ps(shifted / 459)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                        _mm256_add_epi32(_mm256_and_si256(k, three), one));
  }
  _mm256_zeroupper();
  quarters_by<1>(src + i, dst + i, n - i, range, fy);
}
#endif

// Day counts take the vector path that goes with the kernel's.
template <typename T>
void day_quarters(const T *src, int *dst, std::ptrdiff_t n, int start) {
#if PLOVENIX_X86_PATHS
  if (std::strcmp(kernel_name(), "avx2+fma") == 0)
    return day_quarters_avx2(src, dst, n, start);
#endif
  quarters<1>(src, dst, n, start);
}

template <std::int64_t per_day, typename T>
void year_quarters(const T *src, double *dst, std::ptrdiff_t n, int start,
                   double na) {
  const day_range range = held_days(per_day);
  const fiscal_year fy(start);
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::int64_t day;
    if (!day_of<per_day>(src[i], range, day)) {
      dst[i] = na;
      continue;
    }
    std::int64_t year;
    int quarter;
    const auto t = static_cast<std::uint64_t>(day - window_start);
    if (t < window_days) {
      const window_day w = in_window(static_cast<std::uint32_t>(t));
      year = 1900 + w.year + fy.day_later[w.day];
      quarter = fy.day_quarter[w.day];
    } else {
      const civil c = civil_of(day);
      year = c.year + fy.later[c.month];
      quarter = fy.quarter[c.month];
    }
    // As R computes year + quarter / 10, to the bit.
    dst[i] = static_cast<double>(year) + quarter / 10.0;
  }
}

template <typename T>
void quarters_of(const T *src, int *dst, std::ptrdiff_t n, calendar_form form) {
  if (form.per_day == 1)
    day_quarters(src, dst, n, form.fiscal_start);
  else
    quarters<86400>(src, dst, n, form.fiscal_start);
}

template <typename T>
void year_quarters_of(const T *src, double *dst, std::ptrdiff_t n,
                      calendar_form form) {
  if (form.per_day == 1)
    year_quarters<1>(src, dst, n, form.fiscal_start, form.na_real);
  else
    year_quarters<86400>(src, dst, n, form.fiscal_start, form.na_real);
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, int month) {
  // March is month 0 of the year from 1 March; (153 * m + 2) / 5 days
  // precede the first of its month m.
  const int m = month < 2 ? month + 10 : month - 2;
  return march_first(year - (month < 2)) + (153 * m + 2) / 5;
}

std::int64_t days_to_next_quarter(std::int64_t day, int shift) {
  const auto t = static_cast<std::uint64_t>(day - window_start);
  if (t < window_days) {
    const window_day w = in_window(static_cast<std::uint32_t>(t));
    // Months from March: quarters start where month + 2 - shift is a
    // multiple of 3; month 12 is the next March.
    const std::uint32_t mp = (5 * w.day + 2) / 153;
    const std::uint32_t next = mp + 3 - (mp + 14 - shift) % 3;
    // Every fourth year ends on a leap day but the window's last, which
    // ends on 2100-02-28.
    const std::uint32_t length = 365 + (w.year % 4 == 3 && w.year != 199);
    // Without a branch, which months would mispredict.
    const std::uint32_t wrap = next >= 12;
    const std::uint32_t first =
        wrap * length + (153 * (next - 12 * wrap) + 2) / 5;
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
  quarters_of(src, dst, n, form);
}

void calendar_quarters(const int *src, int *dst, std::ptrdiff_t n,
                       calendar_form form) {
  quarters_of(src, dst, n, form);
}

void calendar_year_quarters(const double *src, double *dst, std::ptrdiff_t n,
                            calendar_form form) {
  year_quarters_of(src, dst, n, form);
}

void calendar_year_quarters(const int *src, double *dst, std::ptrdiff_t n,
                            calendar_form form) {
  year_quarters_of(src, dst, n, form);
}

}  // namespace plovenix
