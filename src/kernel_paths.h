#ifndef PLOVENIX_KERNEL_PATHS_H
#define PLOVENIX_KERNEL_PATHS_H

// Every compiled implementation of the kernel, so that the dispatcher and the
// bit-for-bit test program walk the same list.

#include <cstddef>

namespace plovenix {

struct kernel_path {
  const char *name;
  void (*run)(double *x, std::ptrdiff_t n);
  bool (*supported)();
};

// Fastest first; the last entry is the portable loop, which always runs.
extern const kernel_path kernel_paths[];
extern const std::size_t n_kernel_paths;

}  // namespace plovenix

#endif
