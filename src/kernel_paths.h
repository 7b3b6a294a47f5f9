#ifndef PLOVENIX_KERNEL_PATHS_H
#define PLOVENIX_KERNEL_PATHS_H

// Every compiled implementation of the kernel, so that the dispatcher and the
// bit-for-bit test program walk the same list.

#include <cstddef>

namespace plovenix {

struct kernel_path {
  const char *name;
  // Same contract as quarter_positions(): dst == src, or no overlap.
  void (*run)(const double *src, double *dst, std::ptrdiff_t n);
  bool (*supported)();
};

// Fastest first; the last entry is the portable loop, which always runs.
extern const kernel_path kernel_paths[];
extern const std::size_t n_kernel_paths;

// The entry of paths[0, n) called `name`, or nullptr.
const kernel_path *find_kernel_path(const char *name, const kernel_path *paths,
                                    std::size_t n);

struct kernel_choice {
  const kernel_path *path;
  char error[160];  // empty when the choice succeeded
};

// The fastest supported entry of paths[0, n) or, when `forced` is not
// nullptr, the entry of that name. A forced name that is unknown or
// unsupported sets `error` and chooses the last entry, the portable loop.
kernel_choice choose_kernel_path(const char *forced, const kernel_path *paths,
                                 std::size_t n);

}  // namespace plovenix

#endif
