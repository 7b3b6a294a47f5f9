// The avx2+fma path of the kernel: the lanes of AVX2, with FMA, for the
// loops of kernel_loop.h; and the calendar's lanes, eight days at a time.

#include "kernel.h"

#if PLOVENIX_X86_PATHS

#include <immintrin.h>

#include "calendar.h"
#include "calendar_days.h"

#define PLOVENIX_TARGET __attribute__((target("avx2,fma")))
#include "kernel_loop.h"

namespace plovenix {
namespace avx2_fma {

namespace {

struct lanes {
  typedef __m256d vec;
  typedef __m256i bits;
  typedef __m256i ints;
  static const int width = 4;
  static const std::size_t store_align = 32;

  PLOVENIX_TARGET static vec set(double x) { return _mm256_set1_pd(x); }
  PLOVENIX_TARGET static vec load(const double *p) {
    return _mm256_loadu_pd(p);
  }
  PLOVENIX_TARGET static void store(double *p, vec v) { _mm256_store_pd(p, v); }
  PLOVENIX_TARGET static vec floor(vec v) {
    return _mm256_round_pd(v, _MM_FROUND_FLOOR);
  }
  PLOVENIX_TARGET static vec sub(vec a, vec b) { return _mm256_sub_pd(a, b); }
  PLOVENIX_TARGET static vec mul_add(vec a, vec b, vec c) {
    return _mm256_fmadd_pd(a, b, c);
  }
  // Upper halves of the ymm registers left dirty can make the legacy SSE
  // code that follows (the caller's) run several times slower until
  // something clears them. GCC and clang clear them on return as well;
  // this makes sure of it whatever the compiler.
  PLOVENIX_TARGET static void leave() { _mm256_zeroupper(); }

  PLOVENIX_TARGET static vec mul(vec a, vec b) { return _mm256_mul_pd(a, b); }
  PLOVENIX_TARGET static vec add(vec a, vec b) { return _mm256_add_pd(a, b); }
  PLOVENIX_TARGET static vec lt(vec a, vec b) {
    return _mm256_cmp_pd(a, b, _CMP_LT_OQ);
  }
  PLOVENIX_TARGET static vec both(vec m, vec n) { return _mm256_and_pd(m, n); }
  PLOVENIX_TARGET static bool all(vec m) { return _mm256_movemask_pd(m) == 15; }
  PLOVENIX_TARGET static vec abs(vec v) {
    return _mm256_and_pd(
        v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF)));
  }
  PLOVENIX_TARGET static bits add_bits(vec v, vec m) {
    return _mm256_add_epi64(_mm256_castpd_si256(v), _mm256_castpd_si256(m));
  }
  PLOVENIX_TARGET static ints low_halves(bits a, bits b) {
    // Within each 128-bit half: a's two low halves, then b's; then the
    // 64-bit pairs in order.
    const __m256 pairs =
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b),
                          _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_permute4x64_epi64(_mm256_castps_si256(pairs),
                                    _MM_SHUFFLE(3, 1, 2, 0));
  }
  PLOVENIX_TARGET static ints iset(int x) { return _mm256_set1_epi32(x); }
  PLOVENIX_TARGET static ints iand(ints a, ints b) {
    return _mm256_and_si256(a, b);
  }
  PLOVENIX_TARGET static ints iadd(ints a, ints b) {
    return _mm256_add_epi32(a, b);
  }
  PLOVENIX_TARGET static void istore(int *p, ints v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
  }
};

}  // namespace

// __builtin_cpu_supports also checks that the OS saves the wider registers.
bool supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

PLOVENIX_TARGET void positions(const double *src, double *dst,
                               std::ptrdiff_t n) {
  vector_positions<lanes>(src, dst, n);
}

PLOVENIX_TARGET void numbers(const double *src, int *dst, std::ptrdiff_t n,
                             double eps) {
  vector_numbers<lanes>(src, dst, n, eps);
}

namespace {

// The days of four values in units of which per_day make a day, counted
// from the window's first day, in doubles. A value's day is
// floor(floor(v) / per_day); the floor of a double is exact, and for a
// whole w below 2^53 in size so is the floor of w / 86400 in doubles.
// Write w = 86400 k + r, r a whole number from 0 to 86399: where r is 0,
// the quotient is k exactly; otherwise w / 86400 lies at least 1/86400
// from every whole number, and its rounding moves it by at most
// |w / 86400| * 2^-53 < 2^53 / 86400 * 2^-53 = 1/86400, neither up to
// k + 1 nor below k, two doubles on either side of it. Beyond 2^53
// seconds (285 million years) the day can be one off, but lies far outside
// the window, where the portable loop's integer division takes it. NaN
// stays NaN throughout, infinities stay outside.
template <std::int64_t per_day>
PLOVENIX_TARGET inline __m256d window_count(__m256d v) {
  __m256d w = _mm256_round_pd(v, _MM_FROUND_FLOOR);
  if (per_day != 1)
    w = _mm256_round_pd(
        _mm256_div_pd(w, _mm256_set1_pd(static_cast<double>(per_day))),
        _MM_FROUND_FLOOR);
  return _mm256_sub_pd(w, _mm256_set1_pd(static_cast<double>(window_start)));
}

// ---- Quarters: eight days at a time in floats ----

// Eight days as floats, counted from the window's first day, and the lanes
// whose value is missing. Floats hold every count of the window exactly,
// and a count outside it rounds to one that is still outside, as rounding
// keeps order and both edges, 0 and window_days, are floats.
struct day_lanes {
  __m256 t, missing;
};

PLOVENIX_TARGET inline __m256 joined(__m256d low, __m256d high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)),
                              _mm256_cvtpd_ps(high), 1);
}

template <std::int64_t per_day>
PLOVENIX_TARGET inline day_lanes days_of(const double *p) {
  const __m256 t = joined(window_count<per_day>(_mm256_loadu_pd(p)),
                          window_count<per_day>(_mm256_loadu_pd(p + 4)));
  return {t, _mm256_cmp_ps(t, t, _CMP_UNORD_Q)};
}

// Ints from 2^24 on, in size, round to floats outside the window, as NA
// does, whose lanes the mask marks.
template <std::int64_t per_day>
PLOVENIX_TARGET inline day_lanes days_of(const int *p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
  const __m256 missing =
      _mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_set1_epi32(na_int)));
  if (per_day == 1)
    return {_mm256_sub_ps(_mm256_cvtepi32_ps(v),
                          _mm256_set1_ps(static_cast<float>(window_start))),
            missing};
  return {joined(window_count<per_day>(
                     _mm256_cvtepi32_pd(_mm256_castsi256_si128(v))),
                 window_count<per_day>(
                     _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)))),
          missing};
}

// in_window(), march_month() and months_to_march() of calendar_days.h,
// folded for days t of the window: the year from 1 March is
// (4t + 3) / 1461 and the day within it a quarter of the remainder; the
// quarter counted from the year's start is (march_month(day) + shift) / 3,
// modulo 4, with shift = months_to_march(start), which is
// (5 * day + 2 + 153 * shift) / 459, as a whole part of a whole part is
// the whole part of the quotient; from 4 on, that quarter is of the year
// after. Each quotient is taken half a unit away from a whole number,
// where its rounding cannot reach the next.
constexpr float fold_shift(int start) {
  return (2.5f + 153.0f * months_to_march(start)) / 459;
}

// Gives the quarter counted from the year's start, 0 to 7.
PLOVENIX_TARGET inline __m256i fold(__m256 t, __m256 shift) {
  const __m256 quarter_days =
      _mm256_fmadd_ps(t, _mm256_set1_ps(4), _mm256_set1_ps(3));
  const __m256 year =
      _mm256_round_ps(_mm256_fmadd_ps(quarter_days, _mm256_set1_ps(1.0f / 1461),
                                      _mm256_set1_ps(0.5f / 1461)),
                      _MM_FROUND_FLOOR);
  const __m256 r = _mm256_fnmadd_ps(year, _mm256_set1_ps(1461), quarter_days);
  const __m256 day = _mm256_round_ps(_mm256_mul_ps(r, _mm256_set1_ps(0.25f)),
                                     _MM_FROUND_FLOOR);
  return _mm256_cvttps_epi32(
      _mm256_fmadd_ps(day, _mm256_set1_ps(5.0f / 459), shift));
}

// Groups of eight, missing values among them: their lanes count as the
// window's first day and get NA, so no branch but the window's.
template <std::int64_t per_day, typename T>
PLOVENIX_TARGET std::ptrdiff_t quarter_groups(const T *src, int *dst,
                                              std::ptrdiff_t n, int start) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 end = _mm256_set1_ps(static_cast<float>(window_days));
  const __m256 shift = _mm256_set1_ps(fold_shift(start));
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const day_lanes d = days_of<per_day>(src + i);
    const __m256 in = _mm256_and_ps(_mm256_cmp_ps(d.t, zero, _CMP_GE_OQ),
                                    _mm256_cmp_ps(d.t, end, _CMP_LT_OQ));
    if (_mm256_movemask_ps(_mm256_or_ps(in, d.missing)) != 255) break;
    const __m256i count = fold(_mm256_andnot_ps(d.missing, d.t), shift);
    const __m256i q = _mm256_add_epi32(
        _mm256_and_si256(count, _mm256_set1_epi32(3)), _mm256_set1_epi32(1));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                        _mm256_blendv_epi8(q, _mm256_set1_epi32(na_int),
                                           _mm256_castps_si256(d.missing)));
  }
  // The portable loop follows.
  _mm256_zeroupper();
  return i;
}

// ---- Years with their quarters: four days at a time in doubles ----
//
// A result of 8 bytes a day is written four lanes wide, so the fold runs
// in doubles too, where no value needs a conversion.

struct day_quads {
  __m256d t, missing;
};

template <std::int64_t per_day>
PLOVENIX_TARGET inline day_quads quads_of(const double *p) {
  const __m256d t = window_count<per_day>(_mm256_loadu_pd(p));
  return {t, _mm256_cmp_pd(t, t, _CMP_UNORD_Q)};
}

template <std::int64_t per_day>
PLOVENIX_TARGET inline day_quads quads_of(const int *p) {
  const __m256d v =
      _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
  return {window_count<per_day>(v),
          _mm256_cmp_pd(v, _mm256_set1_pd(na_int), _CMP_EQ_OQ)};
}

// The terms of fold() for a year that starts in `start`, with two whole
// numbers moved into them: the named year's 1900 and its later year (see
// below) as 1461 quarter-days each in the year's count, and the quarter's
// 1 in the quarter's.
struct year_terms {
  __m256d end, quarter_days, shift, na_real;
  PLOVENIX_TARGET explicit year_terms(const calendar_form &form)
      : end(_mm256_set1_pd(window_days)),
        // The year that holds 1 March is named after the calendar year
        // in which it ends: that of the March for a year that starts in
        // January or from April on, the next for one that starts in
        // February or March.
        quarter_days(
            _mm256_set1_pd(3 + 1461.0 * (1900 + (form.fiscal_start == 2 ||
                                                 form.fiscal_start == 3)))),
        shift(_mm256_set1_pd(fold_shift(form.fiscal_start) + 1.0)),
        na_real(_mm256_set1_pd(form.na_real)) {}
};

PLOVENIX_TARGET inline __m256d in_or_missing(const day_quads &d,
                                             const year_terms &c) {
  return _mm256_or_pd(
      _mm256_and_pd(_mm256_cmp_pd(d.t, _mm256_setzero_pd(), _CMP_GE_OQ),
                    _mm256_cmp_pd(d.t, c.end, _CMP_LT_OQ)),
      d.missing);
}

// fold() in doubles, then year + quarter / 10 as R rounds it:
// fma(quarter, 0.1, year) rounds quarter * fl(0.1) + year once, R rounds
// year + fl(quarter / 10); both lie within 3e-17 of year + quarter / 10,
// which for every year of the window (1900 to 2101, where doubles lie
// 2^-42 or 2^-41 apart) and quarter is at least a tenth of that spacing,
// 2e-14, away from the nearest point halfway between two doubles, so both
// round to the same double.
PLOVENIX_TARGET inline void write_years(double *dst, const day_quads &d,
                                        const year_terms &c) {
  const __m256d t = _mm256_andnot_pd(d.missing, d.t);
  const __m256d quarter_days =
      _mm256_fmadd_pd(t, _mm256_set1_pd(4), c.quarter_days);
  const __m256d year =
      _mm256_round_pd(_mm256_fmadd_pd(quarter_days, _mm256_set1_pd(1.0 / 1461),
                                      _mm256_set1_pd(0.5 / 1461)),
                      _MM_FROUND_FLOOR);
  const __m256d r = _mm256_fnmadd_pd(year, _mm256_set1_pd(1461), quarter_days);
  const __m256d day =
      _mm256_round_pd(_mm256_mul_pd(r, _mm256_set1_pd(0.25)), _MM_FROUND_FLOOR);
  // The quarter counted from the year's start, 1 to 8; from 5 on, of the
  // year after.
  const __m256d count =
      _mm256_round_pd(_mm256_fmadd_pd(day, _mm256_set1_pd(5.0 / 459), c.shift),
                      _MM_FROUND_FLOOR);
  const __m256d after = _mm256_cmp_pd(count, _mm256_set1_pd(5), _CMP_GE_OQ);
  const __m256d named =
      _mm256_add_pd(year, _mm256_and_pd(after, _mm256_set1_pd(1)));
  const __m256d quarter =
      _mm256_sub_pd(count, _mm256_and_pd(after, _mm256_set1_pd(4)));
  const __m256d v = _mm256_fmadd_pd(quarter, _mm256_set1_pd(0.1), named);
  _mm256_storeu_pd(dst, _mm256_blendv_pd(v, c.na_real, d.missing));
}

template <std::int64_t per_day, typename T>
PLOVENIX_TARGET std::ptrdiff_t year_groups(const T *src, double *dst,
                                           std::ptrdiff_t n,
                                           const calendar_form &form) {
  const year_terms c(form);
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const day_quads a = quads_of<per_day>(src + i);
    const day_quads b = quads_of<per_day>(src + i + 4);
    if (_mm256_movemask_pd(
            _mm256_and_pd(in_or_missing(a, c), in_or_missing(b, c))) != 15)
      break;
    write_years(dst + i, a, c);
    write_years(dst + i + 4, b, c);
  }
  _mm256_zeroupper();
  return i;
}

// Day counts, or seconds.
template <typename T>
PLOVENIX_TARGET std::ptrdiff_t calendar_groups(const T *src, int *dst,
                                               std::ptrdiff_t n,
                                               const calendar_form &form) {
  return form.per_day == 1
             ? quarter_groups<1>(src, dst, n, form.fiscal_start)
             : quarter_groups<86400>(src, dst, n, form.fiscal_start);
}

template <typename T>
PLOVENIX_TARGET std::ptrdiff_t calendar_groups(const T *src, double *dst,
                                               std::ptrdiff_t n,
                                               const calendar_form &form) {
  return form.per_day == 1 ? year_groups<1>(src, dst, n, form)
                           : year_groups<86400>(src, dst, n, form);
}

}  // namespace

const calendar_lanes calendar = {8, calendar_groups<double>,
                                 calendar_groups<int>, calendar_groups<double>,
                                 calendar_groups<int>};

}  // namespace avx2_fma
}  // namespace plovenix

#endif
