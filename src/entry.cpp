#include "r_headers.h"

#include "entry_guard.h"
#include "qtback.h"
#include "qtcopy.h"

// The native entries, found by name through useDynLib().

extern "C" attribute_visible SEXP plovenix_rcpp_qtback(SEXP x) {
  return plovenix::guarded_entry(x, rcpp_qtback);
}

extern "C" attribute_visible SEXP plovenix_rcpp_qtcopy(SEXP x) {
  return plovenix::guarded_entry(x, rcpp_qtcopy);
}
