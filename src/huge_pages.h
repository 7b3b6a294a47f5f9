#ifndef PLOVENIX_HUGE_PAGES_H
#define PLOVENIX_HUGE_PAGES_H

// A large vector that is about to be written in full, for the first time,
// spends most of that time faulting in fresh pages. Linux backs memory with
// 2 MB pages, one fault each instead of 512, where asked to when its
// transparent huge page mode is "madvise"; elsewhere this does nothing.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace plovenix {

inline void advise_huge_pages(void *p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t huge = std::uintptr_t(1) << 21;
  if (bytes < 2 * huge) return;  // a syscall would cost more than it saves
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
  const std::uintptr_t end = (start + bytes) & ~(huge - 1);
  // Only whole huge pages inside the vector; a refusal changes nothing.
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace plovenix

#endif
