#include <Rcpp.h>

#include "qtback.h"
#include "quarter_kernel.h"

namespace {

// Writing through the data pointer of an ALTREP vector (a compact sequence,
// a wrapper) leaves its own methods, sum() and serialize() among them,
// working from the old values. Such vectors are copied into an ordinary one.
Rcpp::NumericVector ordinary_copy(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  Rcpp::NumericVector out(Rcpp::no_init(n));
  REAL_GET_REGION(x, 0, n, out.begin());
  DUPLICATE_ATTRIB(out, x);
  return out;
}

}  // namespace

SEXP rcpp_qtback(SEXP x) {
  // Rcpp's own conversion: doubles as they are, the other atomic types
  // coerced, anything else rejected with Rcpp::not_compatible.
  Rcpp::Shield<SEXP> dbl(Rcpp::r_cast<REALSXP>(x));
  Rcpp::NumericVector v =
      ALTREP(dbl) ? ordinary_copy(dbl) : Rcpp::NumericVector(SEXP(dbl));
  plovenix::quarter_positions(v.begin(), v.begin(), v.size());
  return v;
}
