// The kernel's dispatch: the table of compiled paths, the choice among
// them, and the portable loop; and the loop of quarter numbers.

#include "kernel.h"

#include <cstdio>
#include <cstring>

// -DPLOVENIX_KERNEL=sse4.1 names the path as a token sequence; spell it.
#ifdef PLOVENIX_KERNEL
#define PLOVENIX_SPELL(tokens) #tokens
#define PLOVENIX_SPELL_EXPANDED(macro) PLOVENIX_SPELL(macro)
#define PLOVENIX_FORCED_PATH PLOVENIX_SPELL_EXPANDED(PLOVENIX_KERNEL)
#else
#define PLOVENIX_FORCED_PATH nullptr
#endif

namespace plovenix {

namespace {

void run_scalar(const double *src, double *dst, std::ptrdiff_t n) {
  for (std::ptrdiff_t i = 0; i < n; ++i) dst[i] = quarter_position(src[i]);
}

bool always() { return true; }

void numbers_scalar(const double *src, int *dst, std::ptrdiff_t n, double eps) {
  for (std::ptrdiff_t i = 0; i < n; ++i) dst[i] = quarter_number(src[i], eps);
}

const kernel_choice &active() {
  static const kernel_choice choice =
      choose_kernel_path(PLOVENIX_FORCED_PATH, kernel_paths, n_kernel_paths);
  return choice;
}

}  // namespace

const kernel_path kernel_paths[] = {
#if PLOVENIX_X86_PATHS
    {"avx2+fma", x86::run_avx2_fma, x86::has_avx2_fma},
    {"sse4.1", x86::run_sse41, x86::has_sse41},
#endif
#if PLOVENIX_NEON_PATH
    {"neon", neon::run, always},
#endif
    {"scalar", run_scalar, always},
};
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

const char *kernel_name() { return active().path->name; }

const char *kernel_error() {
  const kernel_choice &choice = active();
  return choice.error[0] ? choice.error : nullptr;
}

void quarter_positions(const double *src, double *dst, std::ptrdiff_t n) {
  active().path->run(src, dst, n);
}

const number_path number_paths[] = {
#if PLOVENIX_X86_PATHS
    {"avx2", x86::numbers_avx2, x86::has_avx2_fma},
    {"sse2", x86::numbers_sse2, always},
#endif
    {"scalar", numbers_scalar, always},
};
const std::size_t n_number_paths =
    sizeof(number_paths) / sizeof(number_paths[0]);

namespace {

// Chosen once, by the path of quarter_positions().
const number_path &active_numbers() {
  static const number_path *const path = [] {
    const char *name = kernel_name();
    const char *numbers = std::strcmp(name, "avx2+fma") == 0 ? "avx2"
                          : std::strcmp(name, "sse4.1") == 0 ? "sse2"
                                                             : "scalar";
    for (std::size_t i = 0; i + 1 < n_number_paths; ++i)
      if (std::strcmp(number_paths[i].name, numbers) == 0)
        return &number_paths[i];
    return &number_paths[n_number_paths - 1];
  }();
  return *path;
}

}  // namespace

const char *number_path_name() { return active_numbers().name; }

void quarter_numbers(const double *src, int *dst, std::ptrdiff_t n,
                     double eps) {
  active_numbers().run(src, dst, n, eps);
}

}  // namespace plovenix
