#ifndef PLOVENIX_KERNEL_STATUS_H
#define PLOVENIX_KERNEL_STATUS_H

// Which kernel path runs, for callers that report it. Both make the choice
// if it has not been made yet, so they can be called before any transform.

namespace plovenix {

// Name of the path that quarter_positions() runs, such as "avx2+fma".
const char *kernel_name();

// nullptr, or why the path forced at build time (PLOVENIX_KERNEL) cannot be
// used: it is unknown, or this CPU does not support it.
const char *kernel_error();

}  // namespace plovenix

#endif
