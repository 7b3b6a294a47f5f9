#include <Rcpp.h>
#include <R_ext/Visibility.h>

#include "qtback.h"

// The one native entry, found by name through useDynLib(). BEGIN_RCPP and
// END_RCPP signal the R error only after the catch handler has been left, so
// the exception object is destroyed first.
extern "C" attribute_visible SEXP plovenix_rcpp_qtback(SEXP x) {
  BEGIN_RCPP
  // Declared outside the scope: closing it runs PutRNGstate, which
  // allocates, and a freshly coerced result must survive that.
  Rcpp::RObject result;
  {
    Rcpp::RNGScope scope;
    result = rcpp_qtback(x);
  }
  return result;
  END_RCPP
}
