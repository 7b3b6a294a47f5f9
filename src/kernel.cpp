// The kernel's dispatch: the table of compiled paths, the choice among
// them, and the portable loop; and the loop of quarter numbers.

#include "kernel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The steps of quarter_number() for two pairs of values below 2^49.
struct sse2_numbers {
  explicit sse2_numbers(double eps)
      : four(_mm_set1_pd(4.0)),
        round(_mm_set1_pd(6755399441055744.0)),
        limit(_mm_set1_pd(562949953421312.0)),
        magnitude(_mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX))),
        tolerance(_mm_set1_pd(eps * 4.0)) {}

  bool narrow(__m128d a, __m128d b) const {
    const __m128d ok =
        _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(a, magnitude), limit),
                   _mm_cmplt_pd(_mm_and_pd(b, magnitude), limit));
    return _mm_movemask_pd(ok) == 3;
  }

  // k - 1 where floor(4 * v) is below k, in the low bits of each lane.
  __m128i whole(__m128d v) const {
    const __m128d w = _mm_mul_pd(v, four);
    const __m128d sum = _mm_add_pd(w, round);
    const __m128d k = _mm_sub_pd(sum, round);
    const __m128d on =
        _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(w, k), magnitude), tolerance);
    // All ones, -1 as an integer, where floor(w) is k - 1.
    const __m128d below = _mm_andnot_pd(on, _mm_cmpgt_pd(k, w));
    return _mm_add_epi64(_mm_castpd_si128(sum), _mm_castpd_si128(below));
  }

  // The four quarter numbers of a and b, in order.
  __m128i numbers(__m128d a, __m128d b) const {
    // The low 32 bits of the four lanes, side by side.
    const __m128 ka = _mm_castsi128_ps(whole(a));
    const __m128 kb = _mm_castsi128_ps(whole(b));
    const __m128i k =
        _mm_castps_si128(_mm_shuffle_ps(ka, kb, _MM_SHUFFLE(2, 0, 2, 0)));
    return _mm_add_epi32(_mm_and_si128(k, _mm_set1_epi32(3)),
                         _mm_set1_epi32(1));
  }

  __m128d four, round, limit, magnitude, tolerance;
};
#endif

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

void quarter_numbers(const double *src, int *dst, std::ptrdiff_t n,
                     double eps) {
  std::ptrdiff_t i = 0;
#if defined(__SSE2__)
  // quarter_number() on four values at a time, in SSE2, which every x86-64
  // CPU has; four that hold a value it sends to quarter_number_wide() go
  // through it one by one.
  const sse2_numbers pair(eps);
  for (; i + 4 <= n; i += 4) {
    const __m128d a = _mm_loadu_pd(src + i);
    const __m128d b = _mm_loadu_pd(src + i + 2);
    if (!pair.narrow(a, b)) {
      for (std::ptrdiff_t j = i; j < i + 4; ++j)
        dst[j] = quarter_number(src[j], eps);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), pair.numbers(a, b));
  }
#endif
  for (; i < n; ++i) dst[i] = quarter_number(src[i], eps);
}

}  // namespace plovenix
