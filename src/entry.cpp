// The .Call entries, found by name through useDynLib(), and the guard they
// share: the argument's type, the kernel path, Rcpp's random-number scope,
// and the R condition for what the library refuses. The entry of quarter
// numbers takes the same steps with its own kind of pass.
//
// The guard holds no C++ object and nothing in it throws: an R error raised
// by the host (the coercion, an allocation, GetRNGstate or PutRNGstate)
// jumps straight back to R, and no frame it leaves has anything to unwind.

#include <R_ext/Rdynload.h>

#include <cstdio>

#include "kernel.h"
#include "routines.h"

namespace {

// Rcpp's random-number scope, through the C functions that Rcpp registers
// for it, as its own headers reach them. Its headers are not included: they
// warn under -Wextra. The cast through void (*)() says that the type is
// known.
using scope_fn = unsigned long (*)();

scope_fn rcpp_callable(const char *name) {
  return reinterpret_cast<scope_fn>(
      reinterpret_cast<void (*)()>(R_GetCCallable("Rcpp", name)));
}

// Looked up on first use; a plain pointer, since R_GetCCallable may raise
// an R error, which must not leave a static initialiser half done.
scope_fn enter_fn = nullptr;
scope_fn exit_fn = nullptr;

void enter_rng_scope() {
  if (!enter_fn) enter_fn = rcpp_callable("enterRNGScope");
  enter_fn();
}

void exit_rng_scope() {
  if (!exit_fn) exit_fn = rcpp_callable("exitRNGScope");
  exit_fn();
}

// Signals the condition that Rcpp's forwarding gives a C++ exception of
// class `cls`: fields message, call and cppstack, of class
// c(<cls>, "C++Error", "error", "condition").
[[noreturn]] void stop_cpp(const char *cls, const char *message) {
  SEXP classes = PROTECT(Rf_allocVector(STRSXP, 4));
  SET_STRING_ELT(classes, 0, Rf_mkChar(cls));
  SET_STRING_ELT(classes, 1, Rf_mkChar("C++Error"));
  SET_STRING_ELT(classes, 2, Rf_mkChar("error"));
  SET_STRING_ELT(classes, 3, Rf_mkChar("condition"));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(names, 0, Rf_mkChar("message"));
  SET_STRING_ELT(names, 1, Rf_mkChar("call"));
  SET_STRING_ELT(names, 2, Rf_mkChar("cppstack"));
  SEXP condition = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(condition, 0, Rf_mkString(message));
  Rf_setAttrib(condition, R_NamesSymbol, names);
  Rf_setAttrib(condition, R_ClassSymbol, classes);
  SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), condition));
  Rf_eval(call, R_BaseEnv);
  Rf_error("c++ exception (unknown reason)");  // stop() does not return
}

SEXP guarded_entry(SEXP x, plovenix::prepare_fn prepare) {
  if (const char *why = plovenix::kernel_error())
    stop_cpp("std::runtime_error", why);
  enter_rng_scope();
  if (!plovenix::coercible_to_double(x)) {
    // The scope is closed before the rejection, in Rcpp's own words.
    exit_rng_scope();
    char message[160];
    std::snprintf(message, sizeof message,
                  "Not compatible with requested type: [type=%s; target=%s].",
                  Rf_type2char(TYPEOF(x)), Rf_type2char(REALSXP));
    stop_cpp("Rcpp::not_compatible", message);
  }
  const plovenix::pass p = prepare(x);
  PROTECT(p.result);
  PROTECT(p.source);
  // PutRNGstate allocates and may fail (a locked seed), so it comes before
  // the rewrite. The pass draws no random numbers, so the state written is
  // the one the scope would write after it.
  exit_rng_scope();
  plovenix::run_pass(p);
  UNPROTECT(2);
  return p.result;
}

}  // namespace

extern "C" attribute_visible SEXP plovenix_rcpp_qtback(SEXP x) {
  return guarded_entry(x, plovenix::prepare_back);
}

extern "C" attribute_visible SEXP plovenix_rcpp_qtcopy(SEXP x) {
  return guarded_entry(x, plovenix::prepare_copy);
}

// The quarter numbers of x, within the tolerance eps of a boundary, in the
// steps of guarded_entry(). eps is read first: its coercion may raise an R
// error, and a value that is no number counts nothing as on a boundary.
extern "C" attribute_visible SEXP plovenix_rcpp_qtnumber(SEXP x, SEXP eps) {
  const double tolerance = Rf_asReal(eps);
  if (const char *why = plovenix::kernel_error())
    stop_cpp("std::runtime_error", why);
  enter_rng_scope();
  if (!plovenix::coercible_to_double(x)) {
    exit_rng_scope();
    char message[160];
    std::snprintf(message, sizeof message,
                  "Not compatible with requested type: [type=%s; target=%s].",
                  Rf_type2char(TYPEOF(x)), Rf_type2char(REALSXP));
    stop_cpp("Rcpp::not_compatible", message);
  }
  const plovenix::number_pass p = plovenix::prepare_number(x);
  PROTECT(p.result);
  PROTECT(p.source);
  exit_rng_scope();
  plovenix::run_number_pass(p, tolerance);
  UNPROTECT(2);
  return p.result;
}
