#include "quarter_kernel.h"
#include "kernel_paths.h"
#include "kernel_x86.h"

namespace plovenix {

namespace {

void run_scalar(double *x, std::ptrdiff_t n) {
  for (std::ptrdiff_t i = 0; i < n; ++i) x[i] = quarter_position(x[i]);
}

bool always() { return true; }

using kernel_fn = void (*)(double *, std::ptrdiff_t);

kernel_fn choose_path() {
  for (std::size_t i = 0; i < n_kernel_paths; ++i)
    if (kernel_paths[i].supported()) return kernel_paths[i].run;
  return run_scalar;
}

}  // namespace

const kernel_path kernel_paths[] = {
#if PLOVENIX_X86_PATHS
    {"avx2+fma", x86::run_avx2_fma, x86::has_avx2_fma},
    {"sse4.1", x86::run_sse41, x86::has_sse41},
#endif
    {"scalar", run_scalar, always},
};
const std::size_t n_kernel_paths = sizeof(kernel_paths) / sizeof(kernel_paths[0]);

void quarter_positions(double *x, std::ptrdiff_t n) {
  static const kernel_fn run = choose_path();
  run(x, n);
}

}  // namespace plovenix
