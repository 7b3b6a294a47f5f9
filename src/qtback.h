#ifndef PLOVENIX_QTBACK_H
#define PLOVENIX_QTBACK_H

#include <Rinternals.h>

// Replaces each element of x (coerced to double if it is not already) by its
// quarter position and returns the vector; an ordinary double x is rewritten
// in place. Throws Rcpp::not_compatible for types that cannot be coerced.
SEXP rcpp_qtback(SEXP x);

#endif
