#ifndef PLOVENIX_R_VECTORS_H
#define PLOVENIX_R_VECTORS_H

// The R-vector helpers of the entries (call.cpp): which double vectors
// may be rewritten in place, how an ALTREP vector's values are read, and a
// fresh result. Plain calls of R's C API: those that allocate or read
// through an ALTREP class's methods may raise R errors, and say so.

// R's API without its unprefixed macros (length, error, ...), which break
// the C++ standard library when included before it.
#ifndef R_NO_REMAP
#define R_NO_REMAP
#endif
#include <R_ext/Visibility.h>
#include <Rinternals.h>
#include <Rversion.h>
#if R_VERSION >= R_Version(4, 6, 0)
#include <R_ext/Altrep.h>
#endif

#include <cstring>

namespace plovenix {

// True for R's own wrapper of a double or an integer vector, class
// "wrap_real" or "wrap_integer" of package "base": the ALTREP vector that
// holds attributes or sortedness and no-NA claims for a payload vector,
// which time(), attr<- on a shared vector and unclass() hand out.
inline bool is_r_wrapper(SEXP x) {
  if (!ALTREP(x) || (TYPEOF(x) != REALSXP && TYPEOF(x) != INTSXP)) return false;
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
  const char *name = TYPEOF(x) == REALSXP ? "wrap_real" : "wrap_integer";
  return std::strcmp(CHAR(PRINTNAME(cls)), name) == 0 &&
         std::strcmp(CHAR(PRINTNAME(pkg)), "base") == 0;
}

// The vector under R's wrappers of x (x itself when it is none), which
// holds x's values: wrappers add only attributes and claims. Reading it
// leaves the wrappers as they are, where reading a wrapper's own data
// would, from R 4.6, first give it a copy of a shared payload, and expand a
// compact one for good.
inline SEXP unwrapped(SEXP x) {
  while (is_r_wrapper(x)) x = R_altrep_data1(x);
  return x;
}

// True when writing through REAL(x) is sound: x is an ordinary double
// vector or R's wrapper of one. The wrapper's writable data pointer first
// gives it a payload of its own if the payload is shared, and clears its
// sortedness and no-NA claims, so that every method R has for it sees the
// new values. Any other ALTREP vector may answer sum(), sort() or
// serialize() from its own state (a compact sequence keeps its old sum()),
// so it is read, never written.
inline bool writable_in_place(SEXP x) {
  return TYPEOF(x) == REALSXP && !ALTREP(unwrapped(x));
}

// The one reader of an ALTREP class's values: up to n of them from
// element i of x into buf, through its region method, and the count read,
// from 1 to n. A method may serve fewer than asked, or none, and then one
// comes from its element method; what it reports beyond what was asked is
// not believed, since it may claim more than it served. May raise an R
// error from the class's methods.
inline R_xlen_t read_region(SEXP x, R_xlen_t i, R_xlen_t n, double *buf) {
  const R_xlen_t got = REAL_GET_REGION(x, i, n, buf);
  if (got > 0) return got < n ? got : n;
  buf[0] = REAL_ELT(x, i);
  return 1;
}

inline R_xlen_t read_region(SEXP x, R_xlen_t i, R_xlen_t n, int *buf) {
  const R_xlen_t got = INTEGER_GET_REGION(x, i, n, buf);
  if (got > 0) return got < n ? got : n;
  buf[0] = INTEGER_ELT(x, i);
  return 1;
}

// Copies all n values of x into dst, a region at a time.
template <typename T>
void read_values(SEXP x, R_xlen_t n, T *dst) {
  for (R_xlen_t i = 0; i < n;) i += read_region(x, i, n - i, dst + i);
}

// A new ordinary double vector as long as x, carrying x's attributes, with
// its elements uninitialised and about to be written in full. May raise an
// R error. Its pages are left to the allocator and the first write, as for
// x + 0: advice on them (huge pages, populating them first) made the copy
// three times slower on a VM whose host takes free memory back, and
// won nothing that held across repeats elsewhere.
inline SEXP fresh_double_like(SEXP x) {
  SEXP out = PROTECT(Rf_allocVector(REALSXP, XLENGTH(x)));
  SHALLOW_DUPLICATE_ATTRIB(out, x);
  UNPROTECT(1);
  return out;
}

}  // namespace plovenix

#endif
