// The kernel's dispatch: the table of compiled paths, the choice among
// them, and the portable loops.

#include "kernel.h"

#include <cstdio>
#include <cstring>

// -DPLOVENIX_KERNEL=sse4.1 names the path as a token sequence; spell it.
#ifdef PLOVENIX_KERNEL
#define PLOVENIX_SPELL(tokens) #tokens
// The extra level lets PLOVENIX_KERNEL expand before # is applied; stringizing it directly would
// give "PLOVENIX_KERNEL" instead of, say, "sse4.1".
#define PLOVENIX_SPELL_EXPANDED(macro) PLOVENIX_SPELL(macro)
#define PLOVENIX_FORCED_PATH PLOVENIX_SPELL_EXPANDED(PLOVENIX_KERNEL)
#else
#define PLOVENIX_FORCED_PATH nullptr
#endif

namespace plovenix {

namespace {

// Each element is read before its slot is written, so dst == src works. For example, -0.25 has
// floor -1, so it gives 0.75 * 4 + 1 = 4.
void positions_scalar(const double *src, double *dst, std::ptrdiff_t n) {
  for (std::ptrdiff_t i = 0; i < n; ++i) dst[i] = quarter_position(src[i]);
}

// With eps 0.001, 2.7499 becomes 10.9996, within 0.004 of 11, and gives quarter 4; with eps 0 it
// falls back to 10 and gives 3.
void numbers_scalar(const double *src, int *dst, std::ptrdiff_t n, double eps) {
  for (std::ptrdiff_t i = 0; i < n; ++i) dst[i] = quarter_number(src[i], eps);
}

bool always() { return true; }

const kernel_choice &active() {
  // Initialised once, even under concurrent first calls, so the name, the error and both loops
  // always refer to the same choice.
  static const kernel_choice choice =
      choose_kernel_path(PLOVENIX_FORCED_PATH, kernel_paths, n_kernel_paths);
  return choice;
}

}  // namespace

const kernel_path kernel_paths[] = {
#if PLOVENIX_X86_PATHS
    {"avx2+fma", avx2_fma::positions, avx2_fma::numbers, &avx2_fma::calendar,
     avx2_fma::supported},
    {"sse4.1", sse41::positions, sse41::numbers, nullptr, sse41::supported},
#endif
#if PLOVENIX_NEON_PATH
    {"neon", neon::positions, numbers_scalar, nullptr, always},
#endif
    {"scalar", positions_scalar, numbers_scalar, nullptr, always},
};
// Counted here because the header declares the array without a bound, where sizeof cannot be used.
const std::size_t n_kernel_paths =
    sizeof(kernel_paths) / sizeof(kernel_paths[0]);

const kernel_path *find_kernel_path(const char *name, const kernel_path *paths,
                                    std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::strcmp(paths[i].name, name) == 0) return &paths[i];
  return nullptr;
}

kernel_choice choose_kernel_path(const char *forced, const kernel_path *paths,
                                 std::size_t n) {
  // Starts from the fallback, so a failed forced choice still leaves a path to run. This needs n
  // >= 1.
  kernel_choice choice = {&paths[n - 1], ""};
  if (forced == nullptr) {
    for (std::size_t i = 0; i < n; ++i)
      if (paths[i].supported()) {
        choice.path = &paths[i];
        break;
      }
  } else if (const kernel_path *path = find_kernel_path(forced, paths, n)) {
    if (path->supported())
      choice.path = path;
    else
      std::snprintf(choice.error, sizeof choice.error,
                    "the %s kernel path forced at build time is not supported "
                    "by this CPU",
                    forced);
  } else {
    std::snprintf(choice.error, sizeof choice.error,
                  "unknown kernel path '%s' forced at build time", forced);
  }
  return choice;
}

// After a failed forced choice this names the fallback, not the requested path.
const char *kernel_name() { return active().path->name; }

const calendar_lanes *kernel_calendar() { return active().path->calendar; }

const char *kernel_error() {
  const kernel_choice &choice = active();
  // The text lives in the static choice, so the pointer stays valid after return.
  return choice.error[0] ? choice.error : nullptr;
}

void quarter_positions(const double *src, double *dst, std::ptrdiff_t n) {
  active().path->positions(src, dst, n);
}

void quarter_numbers(const double *src, int *dst, std::ptrdiff_t n,
                     double eps) {
  active().path->numbers(src, dst, n, eps);
}

}  // namespace plovenix
