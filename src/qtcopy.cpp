#include "qtcopy.h"

#include "altrep_kind.h"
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
  // The rule of rcpp_qtback() for writing holds for reading through the data
  // pointer: that of a compact sequence would expand it in memory for good.
  if (plovenix::writable_in_place(x)) {
    plovenix::quarter_positions(REAL_RO(x), dst, n);
  } else {
    REAL_GET_REGION(x, 0, n, dst);
    plovenix::quarter_positions(dst, dst, n);
  }
  UNPROTECT(1);
  return out;
}
