#ifndef PLOVENIX_KERNEL_X86_H
#define PLOVENIX_KERNEL_X86_H

// Vector paths for x86-64. Each is compiled under its own target attribute
// and taken only when the CPU (and OS) support it, so the build needs no
// -march flag and no ifunc. AVX-512 measured no faster than AVX2 here: the
// pass is bound by memory, not by arithmetic.

#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PLOVENIX_X86_PATHS 1
#else
#define PLOVENIX_X86_PATHS 0
#endif

#if PLOVENIX_X86_PATHS
namespace plovenix {
namespace x86 {

bool has_sse41();
bool has_avx2_fma();

void run_sse41(const double *src, double *dst, std::ptrdiff_t n);
void run_avx2_fma(const double *src, double *dst, std::ptrdiff_t n);

}  // namespace x86
}  // namespace plovenix
#endif

#endif
