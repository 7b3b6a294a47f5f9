#include "qtback.h"

#include "altrep_kind.h"
#include "double_input.h"
#include "fresh_double.h"
#include "quarter_kernel.h"

// C-style, because it runs where an R error jumps straight out (see
// entry_guard.h): the host's PROTECT, no C++ objects.

SEXP rcpp_qtback(SEXP x) {
  SEXP v = PROTECT(plovenix::as_double(x));
  const R_xlen_t n = XLENGTH(v);
  // Any other ALTREP vector (a compact sequence, a class of another package)
  // could go on answering sum() or serialize() from its old values; its
  // values go into an ordinary copy instead. So do those of a coercion that
  // returned a vector someone else holds, such as an ALTREP class's cache.
  if (!plovenix::writable_in_place(v) || (v != x && MAYBE_REFERENCED(v))) {
    SEXP copy = PROTECT(plovenix::fresh_double_like(v));
    REAL_GET_REGION(v, 0, n, REAL(copy));
    UNPROTECT(2);
    v = PROTECT(copy);
  }
  // For R's wrapper this is its writable data pointer, which first gives it
  // a payload of its own if another variable shares it.
  double *p = REAL(v);
  plovenix::quarter_positions(p, p, n);
  UNPROTECT(1);
  return v;
}
