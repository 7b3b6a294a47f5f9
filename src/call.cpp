// The library's R interface, the one file that meets Rcpp: the routines
// rcpp_qtback() and rcpp_qtcopy(), which make an R object's quarter
// positions, and the .Call entries around them, which R finds by name
// through useDynLib(): Rcpp's random-number scope, and Rcpp's R condition
// for a C++ exception.
//
// No C++ object with a destructor is alive where R may raise an error (the
// coercion, an allocation, GetRNGstate, PutRNGstate), so such an error
// jumps straight back to R with nothing left to unwind. Every one of them
// comes before the kernel's pass, so a call that fails has changed nothing
// the caller can reach.

#include <Rcpp.h>

#include <stdexcept>

#include "kernel.h"
#include "r_vectors.h"

namespace {

// One rewrite, made ready: n values from src into dst (dst == src in
// place), giving `result`. `source` holds src's memory.
struct pass {
  SEXP result;
  SEXP source;
  const double *src;
  double *dst;
  R_xlen_t n;
};

// A new vector for the values of the double vector v, with its attributes.
// Under R's wrappers, an ordinary vector is read by the pass itself; any
// other ALTREP vector is read into the result first, through its methods.
pass into_new_vector(SEXP v) {
  const R_xlen_t n = XLENGTH(v);
  SEXP out = PROTECT(plovenix::fresh_double_like(v));
  SEXP values = plovenix::unwrapped(v);
  pass p = {out, v, nullptr, REAL(out), n};
  if (ALTREP(values)) {
    plovenix::read_values(values, n, p.dst);
    p.src = p.dst;
  } else {
    p.src = REAL_RO(values);
  }
  UNPROTECT(1);
  return p;
}

// What a call reads and writes. x becomes a double vector by Rcpp's
// conversion: itself when it is one, R's coercion for the other atomic
// types (a new vector, ours to rewrite), Rcpp::not_compatible for any other
// type. In place, an ordinary double x or R's wrapper of one is rewritten;
// any other ALTREP vector, and a coercion that hands back a vector held
// elsewhere (an ALTREP class's cache of its doubles), go into a new vector.
pass prepare(SEXP x, bool in_place) {
  SEXP v = PROTECT(Rcpp::r_cast<REALSXP>(x));
  const bool ours = v == x ? in_place : !MAYBE_REFERENCED(v);
  pass p;
  if (ours && plovenix::writable_in_place(v)) {
    // For R's wrapper this is its writable data pointer, which first gives
    // it a payload of its own if another variable shares it.
    double *data = REAL(v);
    p = pass{v, v, data, data, XLENGTH(v)};
  } else {
    p = into_new_vector(v);
  }
  UNPROTECT(1);
  return p;
}

// The .Call entry: the routine's two steps inside Rcpp's random-number
// scope, which is closed before the rewrite, because PutRNGstate allocates
// and may fail (a locked seed). The pass draws no random numbers, so the
// state written is the one a scope closed after it would write. A C++
// exception becomes the condition Rcpp's own wrappers make of it,
// signalled once the handler has ended and the scope is closed.
SEXP entry(SEXP x, bool in_place) {
  Rcpp::internal::enterRNGScope();
  pass p = {R_NilValue, R_NilValue, nullptr, nullptr, 0};
  SEXP condition = R_NilValue;
  bool unknown = false;
  try {
    if (const char *why = plovenix::kernel_error())
      throw std::runtime_error(why);
    p = prepare(x, in_place);
  } catch (Rcpp::exception &e) {
    condition = rcpp_exception_to_r_condition(e);
  } catch (std::exception &e) {
    condition = exception_to_r_condition(e);
  } catch (...) {
    unknown = true;
  }
  PROTECT(condition);
  PROTECT(p.result);
  PROTECT(p.source);
  Rcpp::internal::exitRNGScope();
  if (unknown) Rf_error("c++ exception (unknown reason)");
  if (condition != R_NilValue) {
    Rf_eval(Rf_lang2(Rf_install("stop"), condition), R_BaseEnv);
  }
  plovenix::quarter_positions(p.src, p.dst, p.n);
  UNPROTECT(3);
  return p.result;
}

}  // namespace

// The routines, for C++ callers that bring their own scope and handlers:
// a rejected type throws Rcpp::not_compatible; R's own errors are R errors.
attribute_visible SEXP rcpp_qtback(SEXP x) {
  const pass p = prepare(x, true);
  plovenix::quarter_positions(p.src, p.dst, p.n);
  return p.result;
}

attribute_visible SEXP rcpp_qtcopy(SEXP x) {
  const pass p = prepare(x, false);
  plovenix::quarter_positions(p.src, p.dst, p.n);
  return p.result;
}

extern "C" attribute_visible SEXP plovenix_rcpp_qtback(SEXP x) {
  return entry(x, true);
}

extern "C" attribute_visible SEXP plovenix_rcpp_qtcopy(SEXP x) {
  return entry(x, false);
}
