#include "entry_guard.h"

#include <Rcpp.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "double_input.h"
#include "kernel_status.h"

namespace plovenix {

namespace {

struct scoped_call {
  SEXP x;
  routine run;  // null: open and close the scope only
};

// Runs under Rcpp::unwindProtect, so an R error raised here jumps straight
// back to it: no C++ object lives in this frame. An error leaves the scope
// without PutRNGstate, which is sound: the installed Rcpp counts no scopes,
// and nothing here changed the state that GetRNGstate read.
SEXP in_rng_scope(void *data) {
  const scoped_call *call = static_cast<const scoped_call *>(data);
  Rcpp::internal::enterRNGScope();
  SEXP result = PROTECT(call->run ? call->run(call->x) : R_NilValue);
  Rcpp::internal::exitRNGScope();  // PutRNGstate allocates
  UNPROTECT(1);
  return result;
}

struct condition_text {
  const char *message;
  const char *cls;
};

// The call stop(condition) for a C++ exception, with the fields and classes
// that Rcpp gives its own conditions. Runs under unwindProtect, as above.
SEXP stop_call(void *data) {
  const condition_text *text = static_cast<const condition_text *>(data);
  SEXP classes = PROTECT(Rf_allocVector(STRSXP, 4));
  SET_STRING_ELT(classes, 0, Rf_mkChar(text->cls));
  SET_STRING_ELT(classes, 1, Rf_mkChar("C++Error"));
  SET_STRING_ELT(classes, 2, Rf_mkChar("error"));
  SET_STRING_ELT(classes, 3, Rf_mkChar("condition"));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(names, 0, Rf_mkChar("message"));
  SET_STRING_ELT(names, 1, Rf_mkChar("call"));
  SET_STRING_ELT(names, 2, Rf_mkChar("cppstack"));
  SEXP condition = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(condition, 0, Rf_mkString(text->message));
  Rf_setAttrib(condition, R_NamesSymbol, names);
  Rf_setAttrib(condition, R_ClassSymbol, classes);
  SEXP call = Rf_lang2(Rf_install("stop"), condition);
  UNPROTECT(3);
  return call;
}

enum class outcome { value, jump, stop, unknown };

// Everything that can throw happens in here. `out` receives the result, the
// token of an R error to resume, or the stop() call to evaluate, and the
// caller acts on it once this frame and its C++ objects are gone.
outcome attempt(SEXP x, routine run, SEXP *out) noexcept {
  try {
    try {
      if (const char *why = kernel_error()) throw std::runtime_error(why);
      const bool accepted = coercible_to_double(x);
      scoped_call call = {x, accepted ? run : nullptr};
      *out = Rcpp::unwindProtect(in_rng_scope, &call);
      // The scope is closed before a rejection is forwarded.
      if (!accepted) reject_as_double(x);
      return outcome::value;
    } catch (const Rcpp::LongjumpException &) {
      throw;
    } catch (const std::exception &e) {
      const std::string cls = demangle(typeid(e).name());
      condition_text text = {e.what(), cls.c_str()};
      *out = Rcpp::unwindProtect(stop_call, &text);
      return outcome::stop;
    }
  } catch (const Rcpp::LongjumpException &e) {
    *out = e.token;
    return outcome::jump;
  } catch (...) {
    return outcome::unknown;
  }
}

}  // namespace

SEXP guarded_entry(SEXP x, routine run) {
  SEXP out = R_NilValue;
  const outcome result = attempt(x, run, &out);
  if (result == outcome::jump) Rcpp::internal::resumeJump(out);
  if (result == outcome::unknown) Rf_error("c++ exception (unknown reason)");
  if (result == outcome::stop) {
    PROTECT(out);
    Rf_eval(out, R_BaseEnv);
    UNPROTECT(1);
    return R_NilValue;
  }
  return out;
}

}  // namespace plovenix
