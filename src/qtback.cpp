#include "qtback.h"

#include "double_input.h"
#include "quarter_kernel.h"

// C-style, because it runs where an R error jumps straight out (see
// entry_guard.h): the host's PROTECT, no C++ objects.

namespace {

// Writing through the data pointer of an ALTREP vector (a compact sequence,
// a wrapper) leaves its own methods, sum() and serialize() among them,
// working from the old values. Such vectors are copied into an ordinary one.
SEXP ordinary_copy(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  REAL_GET_REGION(x, 0, n, REAL(out));
  DUPLICATE_ATTRIB(out, x);
  UNPROTECT(1);
  return out;
}

}  // namespace

SEXP rcpp_qtback(SEXP x) {
  SEXP v = PROTECT(plovenix::as_double(x));
  if (ALTREP(v)) v = ordinary_copy(v);
  PROTECT(v);
  plovenix::quarter_positions(REAL(v), XLENGTH(v));
  UNPROTECT(2);
  return v;
}
