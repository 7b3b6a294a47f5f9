#include "qtback.h"

#include "double_input.h"
#include "fresh_double.h"
#include "quarter_kernel.h"

// C-style, because it runs where an R error jumps straight out (see
// entry_guard.h): the host's PROTECT, no C++ objects.

SEXP rcpp_qtback(SEXP x) {
  SEXP v = PROTECT(plovenix::as_double(x));
  const R_xlen_t n = XLENGTH(v);
  // Writing through the data pointer of an ALTREP vector (a compact
  // sequence, a wrapper) leaves its own methods, sum() and serialize() among
  // them, working from the old values; its values go into an ordinary copy.
  if (ALTREP(v)) {
    SEXP copy = PROTECT(plovenix::fresh_double_like(v));
    REAL_GET_REGION(v, 0, n, REAL(copy));
    UNPROTECT(2);
    v = PROTECT(copy);
  }
  double *p = REAL(v);
  plovenix::quarter_positions(p, p, n);
  UNPROTECT(1);
  return v;
}
