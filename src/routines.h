#ifndef PLOVENIX_ROUTINES_H
#define PLOVENIX_ROUTINES_H

// The routines behind the .Call entries (entry.cpp), each in two steps.
// The first makes ready everything the rewrite needs: the coercion, a
// result of our own where one is needed, the data pointers. It may raise
// R errors, but no vector the caller can reach holds new values yet. The
// second is the kernel's pass, which cannot fail. The entries close the
// random-number scope between the two, so that an error there, too, leaves
// the argument as it was.
//
// Both steps are C-style, with the host's PROTECT and no C++ object alive,
// because an R error jumps straight out of them to R.

#include "r_vectors.h"

namespace plovenix {

// One rewrite, made ready: n values from src into dst (dst == src in
// place), giving `result`. `source` holds src's memory.
struct pass {
  SEXP result;
  SEXP source;
  const double *src;
  double *dst;
  R_xlen_t n;
};

// The argument is of a type that coercible_to_double() accepts.
using prepare_fn = pass (*)(SEXP x);

// An ordinary double x, or R's wrapper of one, is rewritten in place; any
// other ALTREP vector, and a coercion that hands back a vector held
// elsewhere, goes into a new vector. Other types are coerced into a new
// vector, which is then rewritten.
pass prepare_back(SEXP x);

// The quarter positions of x in a new double vector, x left as it was: a
// double x is read once and written into the result in the same pass, with
// its attributes; other types are coerced as for prepare_back().
pass prepare_copy(SEXP x);

void run_pass(const pass &p);

// The quarter numbers of n values from src into the integer vector
// `result`, made ready in the same way. `source` holds src's memory.
struct number_pass {
  SEXP result;
  SEXP source;
  const double *src;
  int *dst;
  R_xlen_t n;
};

// A new integer vector for the quarter numbers of x, with the attributes of
// x (after the coercion of other types): an ordinary double x, or R's
// wrapper of one, is read where it lies, any other vector first read in
// full into doubles of our own.
number_pass prepare_number(SEXP x);

void run_number_pass(const number_pass &p, double eps);

}  // namespace plovenix

// The routines as one call each, for callers that bring their own scope.
// Host errors (coercion, allocation) are raised as R errors.
attribute_visible SEXP rcpp_qtback(SEXP x);
attribute_visible SEXP rcpp_qtcopy(SEXP x);

#endif
