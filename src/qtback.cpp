#include <Rcpp.h>

#include "altrep_kind.h"
#include "qtback.h"
#include "quarter_kernel.h"

namespace {

// Writing through the data pointer of other ALTREP vectors (a compact
// sequence, a wrapper of one) leaves their own methods, sum() and
// serialize() among them, working from the old values. Such vectors are
// copied into an ordinary one.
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
  // Taking the data pointer of R's wrapper unshares its payload and clears
  // its sortedness and no-NA claims.
  Rcpp::NumericVector v = plovenix::writable_in_place(dbl)
                              ? Rcpp::NumericVector(SEXP(dbl))
                              : ordinary_copy(dbl);
  plovenix::quarter_positions(v.begin(), v.size());
  return v;
}
