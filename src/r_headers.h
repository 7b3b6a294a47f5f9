#ifndef PLOVENIX_R_HEADERS_H
#define PLOVENIX_R_HEADERS_H

// R's C API without its unprefixed macros (length, error, ...), which break
// the C++ standard library and Rcpp when they are included afterwards.

#ifndef R_NO_REMAP
#define R_NO_REMAP
#endif
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#endif
