// The x86-64 paths of the kernel: SSE4.1, and AVX2 with FMA.

#include "kernel.h"

#if PLOVENIX_X86_PATHS

#include <immintrin.h>

#include <cstdint>

namespace plovenix {
namespace x86 {

// __builtin_cpu_supports also checks that the OS saves the wider registers.
bool has_sse41() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1");
}

bool has_avx2_fma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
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

// The fused multiply-add rounds once where the pair rounds twice, but the
// product by 4 is exact, so both give the same bits.
__attribute__((target("avx2,fma"))) inline __m256d quarter_pd(__m256d v) {
  const __m256d f = _mm256_sub_pd(v, _mm256_round_pd(v, _MM_FROUND_FLOOR));
  return _mm256_fmadd_pd(f, _mm256_set1_pd(4.0), _mm256_set1_pd(1.0));
}

}  // namespace

__attribute__((target("sse4.1"))) void run_sse41(const double *src, double *dst,
                                                 std::ptrdiff_t n) {
  std::ptrdiff_t i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(dst + i, quarter_pd(_mm_loadu_pd(src + i)));
  if (i < n) _mm_store_sd(dst + i, quarter_sd(_mm_load_sd(src + i)));
}

__attribute__((target("avx2,fma"))) void run_avx2_fma(const double *src,
                                                      double *dst,
                                                      std::ptrdiff_t n) {
  // R's vectors are only 8-byte aligned (short ones live in its node
  // pools). Step dst to a 32-byte boundary so that no store of the main loop
  // splits a cache line; in place the loads are then aligned too.
  std::ptrdiff_t i = 0;
  while (i < n && reinterpret_cast<std::uintptr_t>(dst + i) % 32 != 0) ++i;
  run_sse41(src, dst, i);
  for (; i + 8 <= n; i += 8) {
    const __m256d a = _mm256_loadu_pd(src + i);
    const __m256d b = _mm256_loadu_pd(src + i + 4);
    _mm256_store_pd(dst + i, quarter_pd(a));
    _mm256_store_pd(dst + i + 4, quarter_pd(b));
  }
  // GCC leaves the upper halves dirty before its tail call to the SSE code;
  // until something clears them, legacy SSE code after the call (the tail
  // itself, the caller's) can run several times slower.
  _mm256_zeroupper();
  run_sse41(src + i, dst + i, n - i);  // the last 0 to 7 elements
}

}  // namespace x86
}  // namespace plovenix

#endif
