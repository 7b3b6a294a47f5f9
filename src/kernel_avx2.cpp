// The avx2+fma path of the kernel: the lanes of AVX2, with FMA, for the
// loops of kernel_loop.h.

#include "kernel.h"

#if PLOVENIX_X86_PATHS

#include <immintrin.h>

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

}  // namespace avx2_fma
}  // namespace plovenix

#endif
