// The sse4.1 path of the kernel: the lanes of SSE4.1 for the loops of
// kernel_loop.h; its quarter numbers are written in SSE2 operations.

#include "kernel.h"

#if PLOVENIX_X86_PATHS

#include <immintrin.h>

// Each function that uses the lanes carries this attribute, since the compiler will not inline
// SSE4.1 intrinsics into code built for a lesser target.
#define PLOVENIX_TARGET __attribute__((target("sse4.1")))
#include "kernel_loop.h"

namespace plovenix {
namespace sse41 {

namespace {

struct lanes {
  typedef __m128d vec;
  typedef __m128i bits;
  typedef __m128i ints;
  static const int width = 2;
  // A double's own alignment is enough for the unaligned store below, so the head loop of
  // vector_positions() has nothing to step over for an aligned dst.
  static const std::size_t store_align = sizeof(double);

  PLOVENIX_TARGET static vec set(double x) { return _mm_set1_pd(x); }
  PLOVENIX_TARGET static vec load(const double *p) { return _mm_loadu_pd(p); }
  PLOVENIX_TARGET static void store(double *p, vec v) { _mm_storeu_pd(p, v); }
  // Rounds down, not towards zero: -0.25 gives -1, hence a fraction of 0.75 and position 4.
  PLOVENIX_TARGET static vec floor(vec v) {
    return _mm_round_pd(v, _MM_FROUND_FLOOR);
  }
  PLOVENIX_TARGET static vec sub(vec a, vec b) { return _mm_sub_pd(a, b); }
  PLOVENIX_TARGET static vec mul_add(vec a, vec b, vec c) {
    return _mm_add_pd(_mm_mul_pd(a, b), c);
  }
  PLOVENIX_TARGET static void leave() {}

  PLOVENIX_TARGET static vec mul(vec a, vec b) { return _mm_mul_pd(a, b); }
  PLOVENIX_TARGET static vec add(vec a, vec b) { return _mm_add_pd(a, b); }
  // A true lane is all ones, which add_bits() reads as the integer -1.
  PLOVENIX_TARGET static vec lt(vec a, vec b) { return _mm_cmplt_pd(a, b); }
  PLOVENIX_TARGET static vec both(vec m, vec n) { return _mm_and_pd(m, n); }
  // movemask gathers the two sign bits, so 3 means both lanes are set.
  PLOVENIX_TARGET static bool all(vec m) { return _mm_movemask_pd(m) == 3; }
  PLOVENIX_TARGET static vec abs(vec v) {
    return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)));
  }
  // Adding the mask takes 1 from k where it was rounded up: v = 0.7 gives w = 2.8 and k = 3, and
  // with a zero tolerance the low bits become 2, which is quarter 3.
  PLOVENIX_TARGET static bits add_bits(vec v, vec m) {
    return _mm_add_epi64(_mm_castpd_si128(v), _mm_castpd_si128(m));
  }
  // Picks 32-bit elements 0 and 2 of a, then of b. With a single 128-bit half they are already in
  // source order.
  PLOVENIX_TARGET static ints low_halves(bits a, bits b) {
    return _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  PLOVENIX_TARGET static ints iset(int x) { return _mm_set1_epi32(x); }
  PLOVENIX_TARGET static ints iand(ints a, ints b) {
    return _mm_and_si128(a, b);
  }
  PLOVENIX_TARGET static ints iadd(ints a, ints b) {
    return _mm_add_epi32(a, b);
  }
  PLOVENIX_TARGET static void istore(int *p, ints v) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
  }
};

}  // namespace

bool supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1");
}

PLOVENIX_TARGET void positions(const double *src, double *dst,
                               std::ptrdiff_t n) {
  vector_positions<lanes>(src, dst, n);
}

PLOVENIX_TARGET void numbers(const double *src, int *dst, std::ptrdiff_t n,
                             double eps) {
  vector_numbers<lanes>(src, dst, n, eps);
}

}  // namespace sse41
}  // namespace plovenix

#endif
