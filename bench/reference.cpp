// Reference points for the benchmark, compiled when it runs.
#include <Rcpp.h>

// The memory floor: one plain vectorised in-place pass that reads and writes
// every element once.
extern "C" SEXP plain_pass(SEXP x) {
  double *p = REAL(x);
  const R_xlen_t n = XLENGTH(x);
  for (R_xlen_t i = 0; i < n; ++i) p[i] = p[i] * 4.0 + 1.0;
  return x;
}

// The per-call floor: an empty .Call that opens and closes the same
// random-number scope as the package's entry.
extern "C" SEXP empty_scope(SEXP x) {
  Rcpp::RNGScope scope;
  return x;
}
