#ifndef PLOVENIX_ENTRY_GUARD_H
#define PLOVENIX_ENTRY_GUARD_H

#include "r_headers.h"

namespace plovenix {

// A routine as the entries run it: plain C-style code over the R API that
// may raise R errors but throws no C++ exception and holds no C++ object,
// since an R error jumps straight out of it. Its argument is one that
// coercible_to_double() accepts.
using routine = SEXP (*)(SEXP x);

// The body of every .Call entry. Rejects an argument that cannot become a
// double vector with Rcpp::not_compatible, otherwise runs `run` inside
// Rcpp's random-number scope. R errors raised by the host and C++
// exceptions both reach R as R errors, but only once every C++ frame of the
// call has been unwound.
SEXP guarded_entry(SEXP x, routine run);

}  // namespace plovenix

#endif
