// The x86-64 paths of the kernel: SSE4.1, and AVX2 with FMA; and the
// quarter numbers in SSE2 and in AVX2.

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

namespace {

// The steps of quarter_number() on vectors of values below 2^49: the sum
// w + 1.5 * 2^52 holds the nearest whole number k in its low bits, and
// floor(w) is k - 1 where w - k < -tolerance. Compares give all ones, -1
// as an integer.
const double round_by = 6755399441055744.0;     // 1.5 * 2^52
const double narrow_below = 562949953421312.0;  // 2^49
const std::int64_t magnitude_bits = 0x7FFFFFFFFFFFFFFF;

double tolerance_of(double eps) { return eps * 4.0 >= 0.0 ? eps * 4.0 : 0.0; }

inline __m128i whole_sse2(__m128d v, __m128d tolerance) {
  const __m128d w = _mm_mul_pd(v, _mm_set1_pd(4.0));
  const __m128d sum = _mm_add_pd(w, _mm_set1_pd(round_by));
  const __m128d k = _mm_sub_pd(sum, _mm_set1_pd(round_by));
  const __m128d below = _mm_cmplt_pd(_mm_sub_pd(w, k), tolerance);
  return _mm_add_epi64(_mm_castpd_si128(sum), _mm_castpd_si128(below));
}

inline bool narrow_sse2(__m128d a, __m128d b) {
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(magnitude_bits));
  const __m128d limit = _mm_set1_pd(narrow_below);
  const __m128d ok = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(a, magnitude), limit),
                                _mm_cmplt_pd(_mm_and_pd(b, magnitude), limit));
  return _mm_movemask_pd(ok) == 3;
}

__attribute__((target("avx2"))) inline __m256i whole_avx2(__m256d v,
                                                          __m256d tolerance) {
  const __m256d w = _mm256_mul_pd(v, _mm256_set1_pd(4.0));
  const __m256d sum = _mm256_add_pd(w, _mm256_set1_pd(round_by));
  const __m256d k = _mm256_sub_pd(sum, _mm256_set1_pd(round_by));
  const __m256d below =
      _mm256_cmp_pd(_mm256_sub_pd(w, k), tolerance, _CMP_LT_OQ);
  return _mm256_add_epi64(_mm256_castpd_si256(sum), _mm256_castpd_si256(below));
}

}  // namespace

void numbers_sse2(const double *src, int *dst, std::ptrdiff_t n, double eps) {
  // Four at a time; four that hold a value from 2^49 on, NaN or infinite
  // go through quarter_number() one by one.
  const __m128d tolerance = _mm_set1_pd(-tolerance_of(eps));
  const __m128i three = _mm_set1_epi32(3), one = _mm_set1_epi32(1);
  std::ptrdiff_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128d a = _mm_loadu_pd(src + i);
    const __m128d b = _mm_loadu_pd(src + i + 2);
    if (!narrow_sse2(a, b)) {
      for (std::ptrdiff_t j = i; j < i + 4; ++j)
        dst[j] = quarter_number(src[j], eps);
      continue;
    }
    // The low 32 bits of the four lanes, side by side.
    const __m128 ka = _mm_castsi128_ps(whole_sse2(a, tolerance));
    const __m128 kb = _mm_castsi128_ps(whole_sse2(b, tolerance));
    const __m128i k =
        _mm_castps_si128(_mm_shuffle_ps(ka, kb, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                     _mm_add_epi32(_mm_and_si128(k, three), one));
  }
  for (; i < n; ++i) dst[i] = quarter_number(src[i], eps);
}

__attribute__((target("avx2"))) void numbers_avx2(const double *src, int *dst,
                                                  std::ptrdiff_t n,
                                                  double eps) {
  // Eight at a time, as numbers_sse2() takes four.
  const __m256d tolerance = _mm256_set1_pd(-tolerance_of(eps));
  const __m256d magnitude =
      _mm256_castsi256_pd(_mm256_set1_epi64x(magnitude_bits));
  const __m256d limit = _mm256_set1_pd(narrow_below);
  const __m256i low_halves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m128i three = _mm_set1_epi32(3), one = _mm_set1_epi32(1);
  std::ptrdiff_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256d a = _mm256_loadu_pd(src + i);
    const __m256d b = _mm256_loadu_pd(src + i + 4);
    const __m256d ok = _mm256_and_pd(
        _mm256_cmp_pd(_mm256_and_pd(a, magnitude), limit, _CMP_LT_OQ),
        _mm256_cmp_pd(_mm256_and_pd(b, magnitude), limit, _CMP_LT_OQ));
    if (_mm256_movemask_pd(ok) != 15) {
      for (std::ptrdiff_t j = i; j < i + 8; ++j)
        dst[j] = quarter_number(src[j], eps);
      continue;
    }
    const __m128i ka = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(whole_avx2(a, tolerance), low_halves));
    const __m128i kb = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(whole_avx2(b, tolerance), low_halves));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                     _mm_add_epi32(_mm_and_si128(ka, three), one));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 4),
                     _mm_add_epi32(_mm_and_si128(kb, three), one));
  }
  // Clean upper halves before the SSE code of the tail and the caller.
  _mm256_zeroupper();
  numbers_sse2(src + i, dst + i, n - i, eps);
}

}  // namespace x86
}  // namespace plovenix

#endif
