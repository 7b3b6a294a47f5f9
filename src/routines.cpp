// The routines: what each call reads and writes, and into which vector.

#include "routines.h"

#include "kernel.h"

namespace plovenix {

namespace {

// A new vector for the values of the double vector v, with its attributes.
// Under R's wrappers, an ordinary vector is read by the pass itself; any
// other ALTREP vector is read into the result first, through its methods.
pass into_new_vector(SEXP v) {
  const R_xlen_t n = XLENGTH(v);
  SEXP out = PROTECT(fresh_double_like(v));
  SEXP values = unwrapped(v);
  pass p = {out, v, nullptr, REAL(out), n};
  if (ALTREP(values)) {
    read_values(values, n, p.dst);
    p.src = p.dst;
  } else {
    p.src = REAL_RO(values);
  }
  UNPROTECT(1);
  return p;
}

}  // namespace

pass prepare_back(SEXP x) {
  SEXP v = PROTECT(as_double(x));
  // A coercion may return a vector that someone else holds, such as an
  // ALTREP class's cache of its doubles; that is not ours to rewrite.
  if (!writable_in_place(v) || (v != x && MAYBE_REFERENCED(v))) {
    pass p = into_new_vector(v);
    UNPROTECT(1);
    return p;
  }
  // For R's wrapper this is its writable data pointer, which first gives it
  // a payload of its own if another variable shares it.
  double *data = REAL(v);
  UNPROTECT(1);
  return pass{v, v, data, data, XLENGTH(v)};
}

pass prepare_copy(SEXP x) {
  // The coercion already makes a vector of our own.
  if (TYPEOF(x) != REALSXP) return prepare_back(x);
  return into_new_vector(x);
}

void run_pass(const pass &p) { quarter_positions(p.src, p.dst, p.n); }

number_pass prepare_number(SEXP x) {
  SEXP v = PROTECT(as_double(x));
  const R_xlen_t n = XLENGTH(v);
  SEXP out = PROTECT(Rf_allocVector(INTSXP, n));
  advise_huge_pages(INTEGER(out), static_cast<std::size_t>(n) * sizeof(int));
  SHALLOW_DUPLICATE_ATTRIB(out, v);
  SEXP values = unwrapped(v);
  number_pass p = {out, v, nullptr, INTEGER(out), n};
  if (ALTREP(values)) {
    // Read through the class's methods now, while an R error may still
    // happen; the pass itself cannot fail.
    p.source = PROTECT(Rf_allocVector(REALSXP, n));
    read_values(values, n, REAL(p.source));
    p.src = REAL_RO(p.source);
    UNPROTECT(1);
  } else {
    p.src = REAL_RO(values);
  }
  UNPROTECT(2);
  return p;
}

void run_number_pass(const number_pass &p, double eps) {
  quarter_numbers(p.src, p.dst, p.n, eps);
}

}  // namespace plovenix

SEXP rcpp_qtback(SEXP x) {
  const plovenix::pass p = plovenix::prepare_back(x);
  plovenix::run_pass(p);
  return p.result;
}

SEXP rcpp_qtcopy(SEXP x) {
  const plovenix::pass p = plovenix::prepare_copy(x);
  plovenix::run_pass(p);
  return p.result;
}
