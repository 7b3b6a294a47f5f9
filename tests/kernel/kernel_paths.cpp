// Checks every kernel path this CPU can run against the portable formula,
// bit for bit, in place and copying: special values, random bit patterns,
// every length from 0 to 70 with source and destination at every alignment,
// so each vector head and tail is reached. Also checks how a path forced at
// build time is looked up, and each path's quarter numbers against a
// reference of its own, written with libm, against known quarters and at
// and near quarter boundaries; and each path's calendar lanes and the
// dispatched calendar against days walked month by month.
//
// With --list, prints the names of the paths this CPU supports instead,
// fastest first.

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calendar.h"
#include "calendar_days.h"
#include "kernel.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define UPPER_STATE_CHECK 1
#else
#define UPPER_STATE_CHECK 0
#endif

namespace {

using plovenix::kernel_path;

std::uint64_t bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double from_bits(std::uint64_t u) {
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

std::vector<double> test_values() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {
      0.0,
      -0.0,
      0.25,
      0.5,
      0.75,
      1.0,
      -0.25,
      -0.5,
      -1.0,
      1.1,
      2020.25,
      -2020.75,
      4503599627370495.5,
      4503599627370496.0,
      -4503599627370495.5,
      1e300,
      -1e300,
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::max(),
      inf,
      -inf,
      std::numeric_limits<double>::quiet_NaN(),
      from_bits(0x7FF00000000007A2ULL),  // R's NA_real_
      from_bits(0xFFF8000000000001ULL),  // negative quiet NaN with payload
      from_bits(0x7FF0000000000001ULL),  // signalling NaN
      0.9999999999999999,
      -0.9999999999999999,
      1e-300,
      -1e-300};
  std::mt19937_64 rng(20201225);
  std::uniform_real_distribution<double> years(-3000.0, 3000.0);
  for (int i = 0; i < 4000; ++i) v.push_back(from_bits(rng()));
  for (int i = 0; i < 4000; ++i) v.push_back(years(rng));
  return v;
}

// Doubles from a 64-byte boundary on, so that element offsets 0..8 meet
// every alignment a vector path cares about.
class aligned_buffer {
 public:
  explicit aligned_buffer(std::size_t n) : store_(n + 8) {
    const auto addr = reinterpret_cast<std::uintptr_t>(store_.data());
    data_ = store_.data() + (64 - addr % 64) % 64 / sizeof(double);
  }
  double *data() { return data_; }
  double &operator[](std::size_t i) { return data_[i]; }

 private:
  std::vector<double> store_;
  double *data_;
};

// Counts the mismatches of one check and prints the first few.
class check {
 public:
  explicit check(std::string name) : name_(std::move(name)) {}
  void expect(double got, double want, const char *where, std::size_t a,
              std::size_t b, std::size_t len, std::size_t i) {
    if (bits(got) == bits(want)) return;
    if (failures_ < 5)
      std::printf("FAIL %s: %s %zu/%zu len %zu index %zu: got %016" PRIx64
                  ", want %016" PRIx64 "\n",
                  name_.c_str(), where, a, b, len, i, bits(got), bits(want));
    ++failures_;
  }
  void expect(bool ok, const std::string &what) {
    if (ok) return;
    std::printf("FAIL %s: %s\n", name_.c_str(), what.c_str());
    ++failures_;
  }
  bool report() const {
    std::printf("%s %s\n", failures_ ? "FAIL" : "ok  ", name_.c_str());
    return failures_ == 0;
  }

 private:
  std::string name_;
  long failures_ = 0;
};

const std::size_t max_len = 70, max_offset = 8, guard = 8;

// Any write outside the slice shows as a changed sentinel.
double sentinel(std::size_t i) { return from_bits(0x7FF8DEAD00000000ULL | i); }

// Every slice [start, start + len) of a buffer rewritten in place; the rest
// of the buffer must keep its values.
void check_in_place(check &c, const kernel_path &path,
                    const std::vector<double> &in,
                    const std::vector<double> &want) {
  const std::size_t size = max_offset + max_len + guard;
  aligned_buffer buf(size);
  for (std::size_t start = 0; start <= max_offset; ++start)
    for (std::size_t len = 0; len <= max_len; ++len) {
      std::copy(in.begin(), in.begin() + size, buf.data());
      path.positions(buf.data() + start, buf.data() + start,
                     static_cast<std::ptrdiff_t>(len));
      for (std::size_t i = 0; i < size; ++i) {
        const bool inside = i >= start && i < start + len;
        c.expect(buf[i], inside ? want[i] : in[i], "start", start, start, len,
                 i);
      }
    }
}

// Every length at every pair of source and destination offsets; the source
// must stay as it was and the destination change only inside the slice.
void check_copy(check &c, const kernel_path &path,
                const std::vector<double> &in,
                const std::vector<double> &want) {
  const std::size_t size = max_offset + max_len + guard;
  aligned_buffer src(size), dst(size);
  std::copy(in.begin(), in.begin() + size, src.data());
  for (std::size_t s = 0; s <= max_offset; ++s)
    for (std::size_t d = 0; d <= max_offset; ++d)
      for (std::size_t len = 0; len <= max_len; ++len) {
        for (std::size_t i = 0; i < size; ++i) dst[i] = sentinel(i);
        path.positions(src.data() + s, dst.data() + d,
                       static_cast<std::ptrdiff_t>(len));
        for (std::size_t i = 0; i < size; ++i) {
          c.expect(src[i], in[i], "source of src/dst", s, d, len, i);
          const bool inside = i >= d && i < d + len;
          c.expect(dst[i], inside ? want[s + i - d] : sentinel(i), "src/dst", s,
                   d, len, i);
        }
      }
}

// All values in one run, so the unrolled main loops see the random ones.
void check_long_in_place(check &c,
                         void (*run)(const double *, double *, std::ptrdiff_t),
                         const std::vector<double> &in,
                         const std::vector<double> &want) {
  const std::size_t n = in.size();
  aligned_buffer buf(n + 4);
  for (std::size_t s = 0; s < 4; ++s) {
    std::copy(in.begin(), in.end(), buf.data() + s);
    run(buf.data() + s, buf.data() + s, static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i)
      c.expect(buf[s + i], want[i], "long in place at", s, s, n, i);
  }
}

void check_long_copy(check &c,
                     void (*run)(const double *, double *, std::ptrdiff_t),
                     const std::vector<double> &in,
                     const std::vector<double> &want) {
  const std::size_t n = in.size();
  aligned_buffer src(n + 4), dst(n + 4);
  for (std::size_t s = 0; s < 4; ++s) {
    std::copy(in.begin(), in.end(), src.data() + s);
    for (std::size_t d = 0; d < 4; ++d) {
      run(src.data() + s, dst.data() + d, static_cast<std::ptrdiff_t>(n));
      for (std::size_t i = 0; i < n; ++i)
        c.expect(dst[d + i], want[i], "long src/dst", s, d, n, i);
    }
  }
}

#if UPPER_STATE_CHECK
// Whether XGETBV can tell which register state is in use.
bool upper_state_readable() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return false;
  if (__get_cpuid_max(0, nullptr) < 0xD) return false;
  __cpuid_count(0xD, 1, a, b, c, d);
  return (a & (1u << 2)) != 0;
}

// Upper halves of the ymm registers left dirty can make the caller's legacy
// SSE code run several times slower until something clears them.
__attribute__((target("xsave"))) bool upper_halves_dirty() {
  return (_xgetbv(1) & (1u << 2)) != 0;
}

// Only reached with the bit set, so the CPU has AVX.
__attribute__((target("avx"))) void clear_upper_halves() { _mm256_zeroupper(); }

void check_upper_state(check &c, const kernel_path &path, bool copy) {
  static const bool readable = upper_state_readable();
  if (!readable) return;
  aligned_buffer src(100), dst(100);
  for (std::size_t i = 0; i < 100; ++i) src[i] = 2020.25;
  if (upper_halves_dirty()) clear_upper_halves();
  path.positions(src.data() + 1, copy ? dst.data() : src.data() + 1, 99);
  c.expect(!upper_halves_dirty(),
           "returns with the upper halves of the "
           "ymm registers dirty");
}
#else
void check_upper_state(check &, const kernel_path &, bool) {}
#endif

bool supported_by_none() { return false; }
bool supported_by_all() { return true; }
void run_nothing(const double *, double *, std::ptrdiff_t) {}
void count_nothing(const double *, int *, std::ptrdiff_t, double) {}

// The choice of path, on a made-up list whose fastest entry is unsupported.
bool check_choice() {
  const kernel_path paths[] = {
      {"wide", run_nothing, count_nothing, nullptr, supported_by_none},
      {"narrow", run_nothing, count_nothing, nullptr, supported_by_all},
      {"portable", run_nothing, count_nothing, nullptr, supported_by_all}};
  struct {
    const char *forced, *path, *error;
  } cases[] = {
      {nullptr, "narrow", ""},
      {"narrow", "narrow", ""},
      {"portable", "portable", ""},
      {"wide", "portable",
       "the wide kernel path forced at build time is not supported by this "
       "CPU"},
      {"bogus", "portable", "unknown kernel path 'bogus' forced at build time"},
      {"narro", "portable", "unknown kernel path 'narro' forced at build time"},
      {"Narrow", "portable",
       "unknown kernel path 'Narrow' forced at build time"},
      {"", "portable", "unknown kernel path '' forced at build time"},
  };
  check c("choice of a forced path");
  for (const auto &k : cases) {
    const plovenix::kernel_choice got =
        plovenix::choose_kernel_path(k.forced, paths, 3);
    const std::string label = std::string("forced ") +
                              (k.forced ? k.forced : "(none)") + ": got " +
                              got.path->name + " / '" + got.error + "'";
    c.expect(std::strcmp(got.path->name, k.path) == 0 &&
                 std::strcmp(got.error, k.error) == 0,
             label);
  }
  for (std::size_t i = 0; i < plovenix::n_kernel_paths; ++i) {
    const kernel_path &p = plovenix::kernel_paths[i];
    c.expect(plovenix::find_kernel_path(p.name, plovenix::kernel_paths,
                                        plovenix::n_kernel_paths) == &p,
             std::string("lookup of ") + p.name);
  }
  return c.report();
}

// The paths this build should have compiled in, so that a path lost to a
// preprocessor condition fails instead of going unwalked.
bool check_listed() {
  const char *const expected[] = {
#if defined(__x86_64__)
    "avx2+fma",
    "sse4.1",
#endif
#if defined(__aarch64__)
    "neon",
#endif
    "scalar"
  };
  check c("paths compiled in");
  for (const char *name : expected)
    c.expect(plovenix::find_kernel_path(name, plovenix::kernel_paths,
                                        plovenix::n_kernel_paths) != nullptr,
             std::string(name) + " is missing from the list");
#if defined(__x86_64__)
  const kernel_path *avx2 = plovenix::find_kernel_path(
      "avx2+fma", plovenix::kernel_paths, plovenix::n_kernel_paths);
  c.expect(avx2 && avx2->calendar, "avx2+fma has no calendar lanes");
#endif
  return c.report();
}

#ifdef PLOVENIX_KERNEL
#define SPELL(tokens) #tokens
#define SPELL_EXPANDED(macro) SPELL(macro)
const char *const forced_path = SPELL_EXPANDED(PLOVENIX_KERNEL);
#else
const char *const forced_path = nullptr;
#endif

// The dispatcher: the fastest supported path, or the one forced at build
// time, else the portable loop and an error; either way the right bits.
bool check_dispatch(const std::vector<double> &in,
                    const std::vector<double> &want) {
  const plovenix::kernel_choice expected = plovenix::choose_kernel_path(
      forced_path, plovenix::kernel_paths, plovenix::n_kernel_paths);
  const char *error = plovenix::kernel_error();
  check c(std::string("dispatched path ") + plovenix::kernel_name() +
          (forced_path ? std::string(" (forced ") + forced_path + ")" : ""));
  c.expect(std::strcmp(plovenix::kernel_name(), expected.path->name) == 0,
           std::string("should be ") + expected.path->name);
  c.expect(error ? std::strcmp(error, expected.error) == 0
                 : expected.error[0] == '\0',
           std::string("error '") + (error ? error : "") + "', want '" +
               expected.error + "'");
  if (error) std::printf("note: %s\n", error);
  check_long_in_place(c, plovenix::quarter_positions, in, want);
  check_long_copy(c, plovenix::quarter_positions, in, want);
  return c.report();
}

// The rule of quarter numbers, written plainly: the whole number nearest
// 4 * v where v lies within eps of it / 4, else floor(4 * v); mod 4, plus 1.
int reference_number(double v, double eps) {
  if (!std::isfinite(v)) return plovenix::na_quarter;
  const double w = v * 4.0;
  if (!std::isfinite(w)) return 1;
  const double nearest = std::round(w);
  const double k =
      std::fabs(w - nearest) <= eps * 4.0 ? nearest : std::floor(w);
  const double m = std::fmod(k, 4.0);
  return static_cast<int>(m < 0 ? m + 4.0 : m) + 1;
}

// Monthly time indices as R's ts() and time() build them: the start, the
// end 599 months later, and seq.int() between them, which counts from the
// start up to the middle and from the end down after it. From every start
// month of 1990 to 2025, with the calendar quarter of each month.
void monthly_indices(std::vector<double> &values, std::vector<int> &quarters) {
  const std::ptrdiff_t n = 600;
  for (int year = 1990; year <= 2025; ++year)
    for (int month = 0; month < 12; ++month) {
      const double from = year + month / 12.0;
      const double to = from + static_cast<double>(n - 1) / 12.0;
      const double by = (to - from) / static_cast<double>(n - 1);
      for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double v = i == 0       ? from
                         : i == n - 1 ? to
                         : i < n / 2  ? from + static_cast<double>(i) * by
                                     : to - static_cast<double>(n - 1 - i) * by;
        values.push_back(v);
        quarters.push_back(static_cast<int>((month + i) % 12 / 3 + 1));
      }
    }
}

// One path of quarter numbers, or the dispatcher: known quarters, monthly
// indices, and the reference at every length, offset and tolerance.
using numbers_fn = void (*)(const double *, int *, std::ptrdiff_t, double);

bool check_numbers(const std::string &name, numbers_fn run,
                   const std::vector<double> &random) {
  check c("quarter numbers " + name);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int na = plovenix::na_quarter;
  struct {
    double v, eps;
    int want;
  } known[] = {
      {2020.0, 1e-5, 1},
      {2020.25, 1e-5, 2},
      {2020.5, 1e-5, 3},
      {2020.75, 1e-5, 4},
      {2020.1, 1e-5, 1},
      {2020.6, 0, 3},
      {2041.2499999999998, 1e-5, 2},  // April in a long monthly index
      {2041.2499999999998, 0, 1},
      {2020.999999999999, 1e-5, 1},
      {2020.999999999999, 0, 4},
      {2020.2500049, 1e-5, 2},
      {2020.2499, 1e-5, 1},
      {2020.2499999, nan, 1},  // a NaN tolerance puts nothing on a boundary
      {-0.25, 1e-5, 4},
      {-0.0, 0, 1},
      {-1e-20, 0, 4},
      {-1e-20, 1e-5, 1},
      {0.9999999999999999, 0, 4},
      {-0.9999999999999999, 0, 1},
      {562949953421312.25, 0, 2},  // 2^49 + 1/4, past the fast range
      {562949953421311.75, 0, 4},
      {-562949953421312.25, 0, 4},
      {4503599627370495.5, 0, 3},
      {4503599627370496.0, 0, 1},
      {1e300, 0, 1},
      {-std::numeric_limits<double>::max(), 0, 1},
      {nan, 1e-5, na},
      {from_bits(0x7FF00000000007A2ULL), 1e-5, na},  // R's NA_real_
      {inf, 1e-5, na},
      {-inf, 1e-5, na},
  };
  for (const auto &k : known) {
    // Alone, and as the first of eight, so that vector loops see it too.
    double eight[8] = {k.v, k.v, k.v, k.v, k.v, k.v, k.v, k.v};
    int got_eight[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    run(eight, got_eight, 8, k.eps);
    int got = 0;
    run(&k.v, &got, 1, k.eps);
    for (int g : got_eight)
      if (g != got) got = -1;
    c.expect(got == k.want && plovenix::quarter_number(k.v, k.eps) == k.want,
             "value " + std::to_string(k.v) + ", eps " + std::to_string(k.eps) +
                 ": got " + std::to_string(got) + ", want " +
                 std::to_string(k.want));
  }

  std::vector<double> months;
  std::vector<int> calendar;
  monthly_indices(months, calendar);
  std::vector<int> got(months.size());
  run(months.data(), got.data(), static_cast<std::ptrdiff_t>(months.size()),
      1e-5);
  long wrong = 0;
  for (std::size_t i = 0; i < months.size(); ++i)
    wrong += got[i] != calendar[i];
  c.expect(wrong == 0, std::to_string(wrong) + " of " +
                           std::to_string(months.size()) +
                           " months of monthly indices in the wrong quarter");

  // Every length at every source offset, for several tolerances; the
  // destination must change only inside the slice.
  std::vector<double> in(random);
  in.insert(in.end(), months.begin(), months.begin() + 200);
  const double tolerances[] = {0, 1e-5, 1e-3, 0.1, nan, -1.0};
  const std::size_t size = max_offset + max_len + guard;
  aligned_buffer src(size);
  std::vector<int> dst(size + max_offset);
  const int sentinel_int = -7;
  for (double eps : tolerances) {
    for (std::size_t base = 0; base + size <= in.size(); base += 997) {
      std::copy(in.begin() + base, in.begin() + base + size, src.data());
      for (std::size_t s = 0; s <= max_offset; ++s)
        for (std::size_t d = 0; d <= 3; ++d)
          for (std::size_t len = 0; len <= max_len; ++len) {
            std::fill(dst.begin(), dst.end(), sentinel_int);
            run(src.data() + s, dst.data() + d,
                static_cast<std::ptrdiff_t>(len), eps);
            for (std::size_t i = 0; i < dst.size(); ++i) {
              const bool inside = i >= d && i < d + len;
              const int want =
                  inside ? reference_number(src[s + i - d], eps) : sentinel_int;
              c.expect(dst[i] == want, "slice at " + std::to_string(s) + "/" +
                                           std::to_string(d) + " len " +
                                           std::to_string(len) + " index " +
                                           std::to_string(i) + ": got " +
                                           std::to_string(dst[i]) + ", want " +
                                           std::to_string(want));
            }
          }
    }
    // All values in one run, so that the main loop sees every kind.
    std::vector<int> all(in.size());
    run(in.data(), all.data(), static_cast<std::ptrdiff_t>(in.size()), eps);
    long differ = 0;
    for (std::size_t i = 0; i < in.size(); ++i)
      differ += all[i] != reference_number(in[i], eps);
    c.expect(differ == 0, std::to_string(differ) +
                              " values differ in one run, eps " +
                              std::to_string(eps));
  }
  return c.report();
}

// Values at and near quarter boundaries, for each tolerance: k / 4, one ulp
// either side of it and of k / 4 +- eps, and k / 4 +- c * eps for c either
// side of 1/4 and 1, where a tolerance left unscaled (eps for 4 * eps) or
// scaled twice counts a value on the wrong side. Every window of 1 to 19 of
// them is run, so that each value meets every lane of the vector body and
// every place in the head and the tail of each path.
bool check_boundaries(const std::string &name, numbers_fn run) {
  check c("quarter boundaries " + name);
  const double inf = std::numeric_limits<double>::infinity();
  const double wholes[] = {0.0, -1.0, 2020.0, -2021.0, 1e6};
  const double multiples[] = {0.2, 0.3, 0.5, 0.9, 1.1, 2.0, 3.9, 4.1};
  const double tolerances[] = {1e-5, 0, 1e-3, 0.03};
  for (double eps : tolerances) {
    std::vector<double> table;
    for (double whole : wholes)
      for (int q = 0; q < 4; ++q) {
        const double k = whole + q / 4.0;
        for (double v : {k, k - eps, k + eps}) {
          table.push_back(v);
          table.push_back(std::nextafter(v, inf));
          table.push_back(std::nextafter(v, -inf));
        }
        for (double m : multiples) {
          table.push_back(k - m * eps);
          table.push_back(k + m * eps);
        }
      }
    long wrong = 0;
    std::string first;
    int got[19];
    for (std::size_t len = 1; len <= 19; ++len)
      for (std::size_t at = 0; at + len <= table.size(); ++at) {
        run(table.data() + at, got, static_cast<std::ptrdiff_t>(len), eps);
        for (std::size_t i = 0; i < len; ++i) {
          const double v = table[at + i];
          const int want = reference_number(v, eps);
          if (got[i] == want) continue;
          if (wrong++ == 0) {
            char what[160];
            std::snprintf(what, sizeof what,
                          "%.17g, eps %g, at %zu of %zu: got %d, want %d", v,
                          eps, i, len, got[i], want);
            first = what;
          }
        }
      }
    c.expect(wrong == 0, std::to_string(wrong) + " wrong, the first " + first);
  }
  return c.report();
}

// ---- The calendar ----------------------------------------------------------

// The calendar month (0 is January) and year of a run of days, walked month
// by month from 1970-01-01 with the Gregorian leap rule, and whether R's
// date-times hold the year: a reference that shares no step with the
// calendar's arithmetic.
struct walked_day {
  int year, month;
};

bool leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int month_days(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[m] + (m == 1 && leap(y));
}

// Every day from 1 January of `first` to 31 December of `last`, and the
// count of the first since 1970-01-01.
std::vector<walked_day> walk(int first, int last, long &first_day) {
  first_day = 0;
  for (int y = first; y < 1970; ++y) first_day -= 365 + leap(y);
  std::vector<walked_day> days;
  for (int y = first; y <= last; ++y)
    for (int m = 0; m < 12; ++m)
      for (int d = month_days(y, m); d > 0; --d) days.push_back({y, m});
  return days;
}

int walked_quarter(const walked_day &w, int start) {
  return (w.month - (start - 1) + 12) % 12 / 3 + 1;
}

double walked_year_quarter(const walked_day &w, int start) {
  const int year = w.year + (start != 1 && w.month >= start - 1);
  return year + walked_quarter(w, start) / 10.0;
}

// One kind of pass: the input as doubles or ints, in days or seconds.
struct calendar_case {
  std::vector<double> doubles;
  std::vector<int> ints;
  std::vector<long> day;  // the day of each value; INT_MIN where missing
  std::int64_t per_day;
};

// The days of 1890 to 2110 in order, with about one value in ten missing,
// as doubles, ints, and seconds of each (the ints where an int holds them),
// the seconds at the first, the middle and the last instants of the day.
std::vector<calendar_case> calendar_cases(const std::vector<walked_day> &,
                                          long first_day, std::size_t n) {
  std::mt19937 rng(2027);
  const double r_na = from_bits(0x7FF00000000007A2ULL);
  const double offsets[] = {0, 43200.5, 86399, 86400 - 1e-6};
  std::vector<calendar_case> cases(4);
  cases[0].per_day = cases[1].per_day = 1;
  cases[2].per_day = cases[3].per_day = 86400;
  for (std::size_t i = 0; i < n; ++i) {
    const long day = first_day + static_cast<long>(i);
    const bool missing = rng() % 10 == 0;
    const long want = missing ? INT_MIN : day;
    cases[0].doubles.push_back(missing ? r_na : day + 0.25 * (i % 4));
    cases[0].day.push_back(want);
    cases[1].ints.push_back(missing ? plovenix::na_int : static_cast<int>(day));
    cases[1].day.push_back(want);
    const double second = day * 86400.0 + offsets[i % 4];
    cases[2].doubles.push_back(missing ? std::nan("") : second);
    cases[2].day.push_back(want);
    const double whole = day * 86400.0 + 86399 * (i % 2);
    if (whole > INT_MIN && whole <= INT_MAX) {
      cases[3].ints.push_back(missing ? plovenix::na_int
                                      : static_cast<int>(whole));
      cases[3].day.push_back(want);
    }
  }
  return cases;
}

struct calendar_out {
  std::vector<int> quarters;
  std::vector<double> years;
};

// Runs one of the four kinds of pass of a path's lanes, or of the
// dispatched calendar.
std::ptrdiff_t run_lanes(const plovenix::calendar_lanes &l,
                         const calendar_case &k, std::size_t from,
                         calendar_out &out, bool years,
                         const plovenix::calendar_form &form) {
  const auto n = static_cast<std::ptrdiff_t>(k.day.size() - from);
  if (!k.doubles.empty())
    return years ? l.year_quarters(&k.doubles[from], &out.years[from], n, form)
                 : l.quarters(&k.doubles[from], &out.quarters[from], n, form);
  return years ? l.int_year_quarters(&k.ints[from], &out.years[from], n, form)
               : l.int_quarters(&k.ints[from], &out.quarters[from], n, form);
}

void run_dispatched(const calendar_case &k, calendar_out &out, bool years,
                    const plovenix::calendar_form &form) {
  const auto n = static_cast<std::ptrdiff_t>(k.day.size());
  if (!k.doubles.empty()) {
    if (years)
      plovenix::calendar_year_quarters(k.doubles.data(), out.years.data(), n,
                                       form);
    else
      plovenix::calendar_quarters(k.doubles.data(), out.quarters.data(), n,
                                  form);
  } else if (years) {
    plovenix::calendar_year_quarters(k.ints.data(), out.years.data(), n, form);
  } else {
    plovenix::calendar_quarters(k.ints.data(), out.quarters.data(), n, form);
  }
}

bool in_window(long day) {
  return day >= plovenix::window_start &&
         day <
             plovenix::window_start + static_cast<long>(plovenix::window_days);
}

// Whether value i of a pass is what the walk says, or NA where missing.
bool calendar_right(const calendar_case &k, const calendar_out &out, bool years,
                    std::size_t i, const std::vector<walked_day> &walked,
                    long first_day, const plovenix::calendar_form &form) {
  const long day = k.day[i];
  if (years) {
    const double want =
        day == INT_MIN ? form.na_real
                       : walked_year_quarter(
                             walked[static_cast<std::size_t>(day - first_day)],
                             form.fiscal_start);
    return bits(out.years[i]) == bits(want);
  }
  const int want =
      day == INT_MIN
          ? plovenix::na_int
          : walked_quarter(walked[static_cast<std::size_t>(day - first_day)],
                           form.fiscal_start);
  return out.quarters[i] == want;
}

// A path's calendar lanes keep their contract: from each point, whole
// groups, each right, up to a group with a day outside the window or the
// last values short of a group, with nothing written past them; and the
// dispatched calendar gets every value right. Every fiscal start, from
// every offset in a group, so that each edge of the window falls in every
// lane: a group whose one day outside is its last must stop the lanes.
bool check_calendar(const std::string &name,
                    const plovenix::calendar_lanes *lanes) {
  check c("calendar " + name);
  long first_day = 0;
  const std::vector<walked_day> walked = walk(1890, 2110, first_day);
  const std::vector<calendar_case> cases =
      calendar_cases(walked, first_day, walked.size());
  const double r_na = from_bits(0x7FF00000000007A2ULL);
  const int sentinel_int = -7;
  const double sentinel_double = sentinel(0);
  for (const calendar_case &k : cases)
    for (bool years : {false, true})
      for (int start = 1; start <= 12; ++start) {
        const plovenix::calendar_form form = {k.per_day, start, r_na};
        const std::string label =
            std::string(k.doubles.empty() ? "ints" : "doubles") +
            (k.per_day == 1 ? " of days" : " of seconds") +
            (years ? ", year.quarter" : ", quarter") + ", start " +
            std::to_string(start);
        calendar_out out;
        long wrong = 0;
        if (lanes) {
          for (std::size_t offset = 0;
               offset < static_cast<std::size_t>(lanes->width); ++offset) {
            out.quarters.assign(k.day.size(), sentinel_int);
            out.years.assign(k.day.size(), sentinel_double);
            for (std::size_t i = offset; i < k.day.size();) {
              const std::ptrdiff_t done =
                  run_lanes(*lanes, k, i, out, years, form);
              const std::size_t end = i + static_cast<std::size_t>(done);
              c.expect(done % lanes->width == 0 && end <= k.day.size(),
                       label + ": lanes did " + std::to_string(done));
              for (std::size_t j = i; j < end; ++j)
                wrong +=
                    !calendar_right(k, out, years, j, walked, first_day, form);
              const std::size_t group =
                  end + static_cast<std::size_t>(lanes->width);
              bool outside = false;
              for (std::size_t j = end; j < group && j < k.day.size(); ++j) {
                outside |= k.day[j] != INT_MIN && !in_window(k.day[j]);
                wrong += years ? bits(out.years[j]) != bits(sentinel_double)
                               : out.quarters[j] != sentinel_int;
              }
              c.expect(group > k.day.size() || outside,
                       label + ": lanes stopped at " + std::to_string(end) +
                           " before a group inside the window");
              i = group;
            }
          }
          c.expect(wrong == 0, label + ": " + std::to_string(wrong) +
                                   " lanes wrong or written past");
        }
        out.quarters.assign(k.day.size(), sentinel_int);
        out.years.assign(k.day.size(), sentinel_double);
        run_dispatched(k, out, years, form);
        wrong = 0;
        for (std::size_t i = 0; i < k.day.size(); ++i)
          wrong += !calendar_right(k, out, years, i, walked, first_day, form);
        c.expect(wrong == 0,
                 label + ": " + std::to_string(wrong) + " dispatched wrong");
      }
  return c.report();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
    for (std::size_t p = 0; p < plovenix::n_kernel_paths; ++p)
      if (plovenix::kernel_paths[p].supported())
        std::printf("%s\n", plovenix::kernel_paths[p].name);
    return 0;
  }
  const std::vector<double> in = test_values();
  std::vector<double> want(in);
  for (double &v : want) v = plovenix::quarter_position(v);

  int passed = 0, failed = 0;
  auto tally = [&](bool ok) { ok ? ++passed : ++failed; };
  tally(check_listed());
  tally(check_choice());
  for (std::size_t p = 0; p < plovenix::n_kernel_paths; ++p) {
    const kernel_path &path = plovenix::kernel_paths[p];
    if (!path.supported()) {
      std::printf("skip %s: not supported by this CPU\n", path.name);
      continue;
    }
    check in_place(std::string(path.name) + " in place");
    check_in_place(in_place, path, in, want);
    check_long_in_place(in_place, path.positions, in, want);
    check_upper_state(in_place, path, false);
    tally(in_place.report());
    check copy(std::string(path.name) + " src/dst");
    check_copy(copy, path, in, want);
    check_long_copy(copy, path.positions, in, want);
    check_upper_state(copy, path, true);
    tally(copy.report());
    tally(check_numbers(path.name, path.numbers, in));
    tally(check_boundaries(path.name, path.numbers));
    if (path.calendar) tally(check_calendar(path.name, path.calendar));
  }
  tally(check_dispatch(in, want));
  tally(check_numbers(std::string("dispatched path ") + plovenix::kernel_name(),
                      plovenix::quarter_numbers, in));
  tally(check_calendar(
      std::string("dispatched path ") + plovenix::kernel_name(), nullptr));
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
