#ifndef PLOVENIX_FRESH_DOUBLE_H
#define PLOVENIX_FRESH_DOUBLE_H

#include "r_headers.h"

namespace plovenix {

// A new ordinary double vector as long as x, its elements uninitialised,
// carrying x's attributes. May raise an R error.
inline SEXP fresh_double_like(SEXP x) {
  SEXP out = PROTECT(Rf_allocVector(REALSXP, XLENGTH(x)));
  SHALLOW_DUPLICATE_ATTRIB(out, x);
  UNPROTECT(1);
  return out;
}

}  // namespace plovenix

#endif
