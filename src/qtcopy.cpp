#include "qtcopy.h"

#include "fresh_double.h"
#include "qtback.h"
#include "quarter_kernel.h"

// C-style, like rcpp_qtback(), and for the same reason.

SEXP rcpp_qtcopy(SEXP x) {
  // The coercion already made a vector of our own.
  if (TYPEOF(x) != REALSXP) return rcpp_qtback(x);
  const R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(plovenix::fresh_double_like(x));
  double *dst = REAL(out);
  if (ALTREP(x)) {
    // Its data pointer could expand a compact sequence in memory first.
    REAL_GET_REGION(x, 0, n, dst);
    plovenix::quarter_positions(dst, dst, n);
  } else {
    plovenix::quarter_positions(REAL_RO(x), dst, n);
  }
  UNPROTECT(1);
  return out;
}
