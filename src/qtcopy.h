#ifndef PLOVENIX_QTCOPY_H
#define PLOVENIX_QTCOPY_H

#include "r_headers.h"

// The quarter positions of x in a new double vector, x left as it was: a
// double x is read once and written into the result in the same pass, with
// its attributes; other types are coerced into a new vector, which is then
// rewritten. x is of a type that coercible_to_double() accepts; the entry
// checks it. Host errors (allocation, coercion) are raised as R errors.
attribute_visible SEXP rcpp_qtcopy(SEXP x);

#endif
