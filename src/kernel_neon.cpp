// The neon path of the kernel: the lanes of AArch64's Advanced SIMD, which
// needs no run-time check, for the loop of quarter positions in
// kernel_loop.h. Its quarter numbers are the portable loop's.

#include "kernel.h"

#if PLOVENIX_NEON_PATH

#include <arm_neon.h>

#define PLOVENIX_TARGET
#include "kernel_loop.h"

namespace plovenix {
namespace neon {

namespace {

struct lanes {
  typedef float64x2_t vec;
  static const int width = 2;
  static const std::size_t store_align = sizeof(double);

  static vec set(double x) { return vdupq_n_f64(x); }
  static vec load(const double *p) { return vld1q_f64(p); }
  static void store(double *p, vec v) { vst1q_f64(p, v); }
  // Rounding towards minus infinity.
  static vec floor(vec v) { return vrndmq_f64(v); }
  static vec sub(vec a, vec b) { return vsubq_f64(a, b); }
  static vec mul_add(vec a, vec b, vec c) { return vfmaq_f64(c, a, b); }
  static void leave() {}
};

}  // namespace

void positions(const double *src, double *dst, std::ptrdiff_t n) {
  vector_positions<lanes>(src, dst, n);
}

}  // namespace neon
}  // namespace plovenix

#endif
