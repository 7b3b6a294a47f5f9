#include "kernel_x86.h"

#if PLOVENIX_X86_PATHS

#include <immintrin.h>

namespace plovenix {
namespace x86 {

// __builtin_cpu_supports also checks that the OS saves the wider registers.
bool has_sse41() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1");
}

bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool has_avx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}

namespace {

// Same operation order as quarter_position(): subtract the floor, multiply
// by 4, add 1.
__attribute__((target("sse4.1"))) inline __m128d quarter_sd(__m128d v) {
  const __m128d f = _mm_sub_sd(v, _mm_round_sd(v, v, _MM_FROUND_FLOOR));
  return _mm_add_sd(_mm_mul_sd(f, _mm_set_sd(4.0)), _mm_set_sd(1.0));
}

__attribute__((target("sse4.1"))) inline __m128d quarter_pd(__m128d v) {
  const __m128d f = _mm_sub_pd(v, _mm_round_pd(v, _MM_FROUND_FLOOR));
  return _mm_add_pd(_mm_mul_pd(f, _mm_set1_pd(4.0)), _mm_set1_pd(1.0));
}

__attribute__((target("avx2"))) inline __m256d quarter_pd(__m256d v) {
  const __m256d f = _mm256_sub_pd(v, _mm256_round_pd(v, _MM_FROUND_FLOOR));
  return _mm256_add_pd(_mm256_mul_pd(f, _mm256_set1_pd(4.0)),
                       _mm256_set1_pd(1.0));
}

__attribute__((target("avx512f"))) inline __m512d quarter_pd(__m512d v) {
  // The masked form names its pass-through operand; the plain one trips a
  // false -Wmaybe-uninitialized in GCC 12's headers.
  const __m512d fl = _mm512_mask_roundscale_pd(
      v, 0xFF, v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m512d f = _mm512_sub_pd(v, fl);
  return _mm512_add_pd(_mm512_mul_pd(f, _mm512_set1_pd(4.0)),
                       _mm512_set1_pd(1.0));
}

__attribute__((target("sse4.1"))) inline void tail_sse41(double *x,
                                                         std::ptrdiff_t n) {
  std::ptrdiff_t i = 0;
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(x + i, quarter_pd(_mm_loadu_pd(x + i)));
  if (i < n) _mm_store_sd(x + i, quarter_sd(_mm_load_sd(x + i)));
}

}  // namespace

__attribute__((target("sse4.1"))) void run_sse41(double *x, std::ptrdiff_t n) {
  tail_sse41(x, n);
}

__attribute__((target("avx2"))) void run_avx2(double *x, std::ptrdiff_t n) {
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256d a = _mm256_loadu_pd(x + i);
    const __m256d b = _mm256_loadu_pd(x + i + 4);
    _mm256_storeu_pd(x + i, quarter_pd(a));
    _mm256_storeu_pd(x + i + 4, quarter_pd(b));
  }
  tail_sse41(x + i, n - i);
}

__attribute__((target("avx512f"))) void run_avx512(double *x,
                                                   std::ptrdiff_t n) {
  std::ptrdiff_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512d a = _mm512_loadu_pd(x + i);
    const __m512d b = _mm512_loadu_pd(x + i + 8);
    _mm512_storeu_pd(x + i, quarter_pd(a));
    _mm512_storeu_pd(x + i + 8, quarter_pd(b));
  }
  for (; i < n; i += 8) {
    const std::ptrdiff_t left = n - i;
    const __mmask8 m = left >= 8 ? 0xFF : static_cast<__mmask8>((1u << left) - 1);
    _mm512_mask_storeu_pd(x + i, m, quarter_pd(_mm512_maskz_loadu_pd(m, x + i)));
  }
}

}  // namespace x86
}  // namespace plovenix

#endif
