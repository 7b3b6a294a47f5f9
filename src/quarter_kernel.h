#ifndef PLOVENIX_QUARTER_KERNEL_H
#define PLOVENIX_QUARTER_KERNEL_H

// The arithmetic kernel: plain C++ over double pointers, free of R, so it
// can be built, tested and timed on its own (tests/kernel).
//
// Paths, fastest first (kernel_paths.h lists those compiled in):
//   avx2+fma  x86-64, taken when the CPU and OS support AVX2 and FMA
//   sse4.1    x86-64, taken when the CPU supports SSE4.1
//   neon      AArch64 Advanced SIMD, always available there
//   scalar    the portable loop, everywhere
// The fastest path the CPU supports is chosen once, on first use. Building
// with -DPLOVENIX_KERNEL=<name> (for example sse4.1 or scalar) forces the
// named path instead; the choice is fixed at build time, so the library reads
// no configuration. A forced path that is unknown, or that this CPU cannot
// run, is reported by kernel_error() (kernel_status.h), and the portable loop
// runs in its place.

#include <cmath>
#include <cstddef>

namespace plovenix {

// Quarter position of one decimal value: one multiplication by 4.0, then one
// addition of 1.0. Every vectorised path must give these bits exactly.
inline double quarter_position(double v) {
  return (v - std::floor(v)) * 4.0 + 1.0;
}

// Writes the quarter positions of src[0], ..., src[n - 1] to dst[0], ...,
// dst[n - 1]. dst == src rewrites in place; otherwise the two ranges must not
// overlap.
void quarter_positions(const double *src, double *dst, std::ptrdiff_t n);

}  // namespace plovenix

#endif
