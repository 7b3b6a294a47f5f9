// Reference points for the benchmark, compiled when it runs.
#include <Rcpp.h>

#include <cstdint>
#include <cstring>

// The memory floor: one plain vectorised in-place pass that reads and writes
// every element once. Its fixed point is 1, so repeated passes keep the
// values finite and normal rather than growing them.
extern "C" SEXP plain_pass(SEXP x) {
  double *p = REAL(x);
  const R_xlen_t n = XLENGTH(x);
  for (R_xlen_t i = 0; i < n; ++i) p[i] = p[i] * 0.25 + 0.75;
  return x;
}

// The copy floor: what any copy costs at the least, one allocation of R's
// and a memcpy, with no scope, no checks and no attributes.
extern "C" SEXP copy_floor(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  SEXP res = Rf_allocVector(REALSXP, n);
  if (n > 0)
    std::memcpy(REAL(res), REAL(x), static_cast<size_t>(n) * sizeof(double));
  return res;
}

// The per-call floor: an empty .Call that opens and closes the same
// random-number scope as the package's entry.
extern "C" SEXP empty_scope(SEXP x) {
  Rcpp::RNGScope scope;
  return x;
}

// The floor of a pass from doubles to integers, as from dates to quarters:
// one allocation of R's and a loop that reads 8 bytes and writes 4 per
// element, the high half of each double's bits, defined for every value.
extern "C" SEXP narrow_floor(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  SEXP res = Rf_allocVector(INTSXP, n);
  const double *p = REAL(x);
  int *q = INTEGER(res);
  for (R_xlen_t i = 0; i < n; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, p + i, sizeof bits);
    q[i] = static_cast<int>(bits >> 33);
  }
  return res;
}
