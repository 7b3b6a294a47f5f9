#ifndef PLOVENIX_KERNEL_H
#define PLOVENIX_KERNEL_H

// The arithmetic kernel: plain C++ over double pointers, free of R, so that
// it can be built, tested and timed on its own (tests/kernel). The
// routines (call.cpp), the kernel's own files and its test include it. It
// gives quarter positions and quarter numbers on the paths below, and the
// lanes that the calendar (calendar.h) runs its days through.
//
// Paths, fastest first (kernel_paths lists those compiled in), each a row
// of that table giving all three:
//   avx2+fma  x86-64, taken when the CPU and OS support AVX2 and FMA;
//             the calendar eight days at a time
//   sse4.1    x86-64, taken when the CPU supports SSE4.1; its quarter
//             numbers are written in SSE2 operations, its calendar is the
//             portable loop's
//   neon      AArch64 Advanced SIMD, part of the base architecture; its
//             quarter numbers and calendar are the portable loops'
//   scalar    the portable loops, everywhere
// The fastest path the CPU supports is chosen once, on first use. Building
// with -DPLOVENIX_KERNEL=<name> (sse4.1, scalar, ...) forces the named path
// instead, fixed at build time, so the library reads no configuration. A
// forced path that is unknown, or that this CPU cannot run, is reported by
// kernel_error(), and the portable loops run in its place; the R entries
// refuse every call then.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PLOVENIX_X86_PATHS 1
#else
#define PLOVENIX_X86_PATHS 0
#endif

#if defined(__aarch64__)
#define PLOVENIX_NEON_PATH 1
#else
#define PLOVENIX_NEON_PATH 0
#endif

namespace plovenix {

// Quarter position of one decimal value: one multiplication by 4.0, then one
// addition of 1.0. Every vectorised path must give these bits exactly.
inline double quarter_position(double v) {
  return (v - std::floor(v)) * 4.0 + 1.0;
}

// Writes the quarter positions of src[0], ..., src[n - 1] to dst[0], ...,
// dst[n - 1]. dst == src rewrites in place; otherwise the two ranges must not
// overlap.
void quarter_positions(const double *src, double *dst, std::ptrdiff_t n);

// The value that R reads as an integer NA.
constexpr int na_quarter = std::numeric_limits<int>::min();

// Below 2^49, 4 * v lies within 2^51 of 0, where adding 1.5 * 2^52 rounds
// it to a whole number k and leaves k's low bits in the sum's own: no call
// into libm, which would cost more than all the rest.
constexpr double narrow_below = 562949953421312.0;  // 2^49
constexpr double round_by = 6755399441055744.0;     // 1.5 * 2^52

// The tolerance in units of a quarter, 4 * eps; a NaN or negative eps is 0,
// which counts nothing as on a boundary.
inline double tolerance_of(double eps) {
  return eps * 4.0 >= 0.0 ? eps * 4.0 : 0.0;
}

// Quarter number (1 to 4) of one decimal value, na_quarter for NaN and
// infinite values: k mod 4 + 1, where k is the whole number nearest 4 * v
// when 4 * v lies within 4 * eps of it (v within eps of a quarter
// boundary), otherwise floor(4 * v). So decimal times that carry rounding
// error, as a monthly time index does, get their calendar quarter, and the
// last boundary of a unit is the first quarter of the next. A NaN `eps`
// counts nothing as on a boundary.
inline int quarter_number_wide(double v, double eps);

inline int quarter_number(double v, double eps) {
  if (!(std::fabs(v) < narrow_below)) return quarter_number_wide(v, eps);
  const double w = v * 4.0;  // exact
  const double sum = w + round_by;
  const double k = sum - round_by;
  std::uint64_t bits;
  std::memcpy(&bits, &sum, sizeof bits);
  // w - k is exact. Off a boundary below k, floor(w) is k - 1.
  const std::uint64_t below = w - k < -tolerance_of(eps);
  return static_cast<int>((bits - below) & 3) + 1;
}

// The same rule for values from 2^49 on, and for NaN and infinite values.
inline int quarter_number_wide(double v, double eps) {
  if (std::isnan(v - v)) return na_quarter;
  const double w = v * 4.0;
  // From 2^52 on every double is whole, and 4 * v may overflow.
  if (!(std::fabs(w) < 18014398509481984.0)) return 1;
  const double k = std::round(w);
  const double q = std::fabs(w - k) <= eps * 4.0 ? k : std::floor(w);
  const double m = std::fmod(q, 4.0);  // exact, with the sign of q
  return static_cast<int>(m < 0 ? m + 4.0 : m) + 1;
}

// Writes the quarter numbers of src[0], ..., src[n - 1] to dst[0], ...,
// dst[n - 1]; the two ranges must not overlap. It runs the same row of
// kernel_paths as quarter_positions(), so that a forced path forces both.
void quarter_numbers(const double *src, int *dst, std::ptrdiff_t n, double eps);

// Name of the path that quarter_positions() and quarter_numbers() run, such
// as "avx2+fma".
const char *kernel_name();

// nullptr, or why the path forced at build time cannot be used.
const char *kernel_error();

// ---- The path table, for the dispatcher and the bit-for-bit test ---------

struct calendar_form;  // calendar.h

// A path's lanes for the calendar: from src[0] on, whole groups of `width`
// values whose days all lie in the calendar's window (calendar_days.h) or
// are missing, written to dst as calendar_quarters() or
// calendar_year_quarters() write them. Each returns how many values it
// wrote: it stops before the first group with a day outside the window and
// before the last values short of a group, which the calendar's portable
// loop takes.
struct calendar_lanes {
  std::ptrdiff_t width;
  std::ptrdiff_t (*quarters)(const double *src, int *dst, std::ptrdiff_t n,
                             const calendar_form &form);
  std::ptrdiff_t (*int_quarters)(const int *src, int *dst, std::ptrdiff_t n,
                                 const calendar_form &form);
  std::ptrdiff_t (*year_quarters)(const double *src, double *dst,
                                  std::ptrdiff_t n, const calendar_form &form);
  std::ptrdiff_t (*int_year_quarters)(const int *src, double *dst,
                                      std::ptrdiff_t n,
                                      const calendar_form &form);
};

struct kernel_path {
  const char *name;
  // Same contracts as quarter_positions() and quarter_numbers().
  void (*positions)(const double *src, double *dst, std::ptrdiff_t n);
  void (*numbers)(const double *src, int *dst, std::ptrdiff_t n, double eps);
  // nullptr where the calendar's portable loop takes every day.
  const calendar_lanes *calendar;
  bool (*supported)();
};

// The calendar lanes of the path that kernel_name() names, or nullptr.
const calendar_lanes *kernel_calendar();

// Fastest first; the last entry is the portable loops, which always run.
extern const kernel_path kernel_paths[];
extern const std::size_t n_kernel_paths;

// The entry of paths[0, n) called `name`, or nullptr.
const kernel_path *find_kernel_path(const char *name, const kernel_path *paths,
                                    std::size_t n);

struct kernel_choice {
  const kernel_path *path;
  char error[160];  // empty when the choice succeeded
};

// The fastest supported entry of paths[0, n) or, when `forced` is not
// nullptr, the entry of that name. A forced name that is unknown or
// unsupported sets `error` and chooses the last entry, the portable loops.
kernel_choice choose_kernel_path(const char *forced, const kernel_path *paths,
                                 std::size_t n);

// ---- The vector paths, each in a file of its own --------------------------
//
// Each file gives its instruction set's lane type to the loops of
// kernel_loop.h. The x86-64 ones are compiled under their own target
// attribute and taken only when the CPU (and OS) support them, so the build
// needs no -march flag and no ifunc. AVX-512 measured no faster than AVX2:
// the pass is bound by memory.

#if PLOVENIX_X86_PATHS
namespace avx2_fma {  // kernel_avx2.cpp
bool supported();
void positions(const double *src, double *dst, std::ptrdiff_t n);
void numbers(const double *src, int *dst, std::ptrdiff_t n, double eps);
extern const calendar_lanes calendar;
}  // namespace avx2_fma

namespace sse41 {  // kernel_sse41.cpp
bool supported();
void positions(const double *src, double *dst, std::ptrdiff_t n);
void numbers(const double *src, int *dst, std::ptrdiff_t n, double eps);
}  // namespace sse41
#endif

#if PLOVENIX_NEON_PATH
namespace neon {  // kernel_neon.cpp
void positions(const double *src, double *dst, std::ptrdiff_t n);
}  // namespace neon
#endif

}  // namespace plovenix

#endif
