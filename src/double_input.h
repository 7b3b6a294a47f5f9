#ifndef PLOVENIX_DOUBLE_INPUT_H
#define PLOVENIX_DOUBLE_INPUT_H

// Which arguments become a double vector, by Rcpp's own rule: doubles as
// they are, the other atomic types coerced, anything else rejected. The test
// comes before any host call, so a rejection needs no unwinding.

#include <Rcpp.h>

namespace plovenix {

inline bool coercible_to_double(SEXP x) {
  switch (TYPEOF(x)) {
    case REALSXP:
    case LGLSXP:
    case INTSXP:
    case CPLXSXP:
    case RAWSXP:
      return true;
    default:
      return false;
  }
}

// Rcpp's conversion aborts instead of throwing in a build without NDEBUG, so
// the rejection is thrown here, with its class and wording.
[[noreturn]] inline void reject_as_double(SEXP x) {
  throw Rcpp::not_compatible(
      "Not compatible with requested type: [type=%s; target=%s].",
      Rf_type2char(TYPEOF(x)), Rf_type2char(REALSXP));
}

// x itself when it is a double vector, otherwise a new vector made by R's
// coercion (with its warnings). May raise an R error.
inline SEXP as_double(SEXP x) {
  return TYPEOF(x) == REALSXP ? x : Rf_coerceVector(x, REALSXP);
}

}  // namespace plovenix

#endif
