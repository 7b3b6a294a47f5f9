#ifndef PLOVENIX_FRESH_DOUBLE_H
#define PLOVENIX_FRESH_DOUBLE_H

#include "huge_pages.h"
#include "r_headers.h"

namespace plovenix {

// A new ordinary double vector as long as x, carrying x's attributes, with
// its elements uninitialised and about to be written in full. May raise an
// R error.
inline SEXP fresh_double_like(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  advise_huge_pages(REAL(out), static_cast<std::size_t>(n) * sizeof(double));
  SHALLOW_DUPLICATE_ATTRIB(out, x);
  UNPROTECT(1);
  return out;
}

}  // namespace plovenix

#endif
