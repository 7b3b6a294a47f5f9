#ifndef PLOVENIX_QUARTER_KERNEL_H
#define PLOVENIX_QUARTER_KERNEL_H

// The arithmetic kernel: plain C++ over a double pointer, free of R, so it
// can be built, tested and timed on its own (tests/kernel, bench/).

#include <cmath>
#include <cstddef>

namespace plovenix {

// Quarter position of one decimal value: one multiplication by 4.0, then one
// addition of 1.0. Every vectorised path must give these bits exactly.
inline double quarter_position(double v) {
  return (v - std::floor(v)) * 4.0 + 1.0;
}

// Rewrites x[0], ..., x[n - 1] in place with their quarter positions, on the
// fastest path this CPU supports (chosen once, on the first call).
void quarter_positions(double *x, std::ptrdiff_t n);

}  // namespace plovenix

#endif
