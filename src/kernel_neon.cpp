// The AArch64 path of the kernel: Advanced SIMD, which needs no run-time
// check.

#include "kernel.h"

#if PLOVENIX_NEON_PATH

#include <arm_neon.h>

namespace plovenix {
namespace neon {

namespace {

// Same operation order as quarter_position(): subtract the floor (rounding
// towards minus infinity), multiply by 4, add 1. The fused multiply-add
// gives the same bits because the product by 4 is exact.
inline float64x2_t quarter(float64x2_t v) {
  const float64x2_t f = vsubq_f64(v, vrndmq_f64(v));
  return vfmaq_f64(vdupq_n_f64(1.0), f, vdupq_n_f64(4.0));
}

inline float64x1_t quarter(float64x1_t v) {
  const float64x1_t f = vsub_f64(v, vrndm_f64(v));
  return vfma_f64(vdup_n_f64(1.0), f, vdup_n_f64(4.0));
}

}  // namespace

void run(const double *src, double *dst, std::ptrdiff_t n) {
  std::ptrdiff_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const float64x2_t a = vld1q_f64(src + i);
    const float64x2_t b = vld1q_f64(src + i + 2);
    vst1q_f64(dst + i, quarter(a));
    vst1q_f64(dst + i + 2, quarter(b));
  }
  if (i + 2 <= n) {
    vst1q_f64(dst + i, quarter(vld1q_f64(src + i)));
    i += 2;
  }
  if (i < n) vst1_f64(dst + i, quarter(vld1_f64(src + i)));
}

}  // namespace neon
}  // namespace plovenix

#endif
