#ifndef PLOVENIX_QTBACK_H
#define PLOVENIX_QTBACK_H

#include "r_headers.h"

// Replaces each element of x, coerced to double if it is not already, by its
// quarter position and returns the vector. An ordinary double x, or R's
// wrapper of one, is rewritten in place; any other ALTREP vector, and a
// coercion that hands back a vector held elsewhere, goes into a copy. x is
// of a type that coercible_to_double() accepts; the entry checks it. Host
// errors (of the coercion or a copy) are raised as R errors.
attribute_visible SEXP rcpp_qtback(SEXP x);

#endif
