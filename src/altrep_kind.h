#ifndef PLOVENIX_ALTREP_KIND_H
#define PLOVENIX_ALTREP_KIND_H

// Which double vectors may be rewritten through their writable data pointer
// (REAL(x)) so that every method R has for them sees the new values. Plain C
// calls only: nothing here allocates or raises an R error.

#include <cstring>

#include "r_headers.h"

#include <Rversion.h>
#if R_VERSION >= R_Version(4, 6, 0)
#include <R_ext/Rdynload.h>
#include <R_ext/Altrep.h>
#endif

namespace plovenix {

// True for R's own double wrapper, class "wrap_real" of package "base": the
// ALTREP vector that holds attributes or sortedness and no-NA claims for a
// payload vector, which time(), attr<- on a shared vector and unclass()
// hand out.
inline bool is_r_double_wrapper(SEXP x) {
  if (!ALTREP(x) || TYPEOF(x) != REALSXP) return false;
#if R_VERSION >= R_Version(4, 6, 0)
  SEXP cls = R_altrep_class_name(x);
  SEXP pkg = R_altrep_class_package(x);
#else
  // What R_altrep_class_name() reads: the class object keeps the class and
  // package symbols as its attribute list.
  SEXP info = ATTRIB(ALTREP_CLASS(x));
  SEXP cls = CAR(info);
  SEXP pkg = CADR(info);
#endif
  return std::strcmp(CHAR(PRINTNAME(cls)), "wrap_real") == 0 &&
         std::strcmp(CHAR(PRINTNAME(pkg)), "base") == 0;
}

// True when writing through REAL(x) of the double vector x is sound: x is
// an ordinary vector, or R's wrapper of one (a wrapper of a wrapper of one
// too). The wrapper's writable data pointer first gives it a payload of its
// own if the payload is shared, and clears its sortedness and no-NA claims,
// so sum(), sort(), anyNA() and serialize() follow the new values. Any other
// ALTREP vector may answer from its own state: a compact sequence such as
// as.double(1:10) keeps its old sum() and serialize(). Such vectors, and
// wrappers of them, are to be read with REAL_GET_REGION and not written.
inline bool writable_in_place(SEXP x) {
  if (TYPEOF(x) != REALSXP) return false;
  while (ALTREP(x)) {
    if (!is_r_double_wrapper(x)) return false;
    x = R_altrep_data1(x);
  }
  return true;
}

}  // namespace plovenix

#endif
