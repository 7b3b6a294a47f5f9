#ifndef PLOVENIX_KERNEL_NEON_H
#define PLOVENIX_KERNEL_NEON_H

// Vector path for AArch64. Advanced SIMD is part of the base architecture,
// so the path needs no run-time check.

#include <cstddef>

#if defined(__aarch64__)
#define PLOVENIX_NEON_PATH 1
#else
#define PLOVENIX_NEON_PATH 0
#endif

#if PLOVENIX_NEON_PATH
namespace plovenix {
namespace neon {

void run(const double *src, double *dst, std::ptrdiff_t n);

}  // namespace neon
}  // namespace plovenix
#endif

#endif
