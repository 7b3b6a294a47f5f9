#include "entry_guard.h"

#include <Rcpp.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <stdexcept>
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

// What a C++ exception says, copied out of it in its handler: that takes no
// R call, and the condition is built once the handler has been left.
struct condition_text {
  char message[1024];
  char cls[256];
};

void copy_text(char *to, std::size_t size, const char *from) {
  std::strncpy(to, from, size - 1);
  to[size - 1] = '\0';
}

// Signals the R condition for a C++ exception, with the fields and classes
// that Rcpp gives its own: message, call and cppstack, of class
// c(<exception type>, "C++Error", "error", "condition").
[[noreturn]] void stop_with(const condition_text &text) {
  SEXP classes = PROTECT(Rf_allocVector(STRSXP, 4));
  SET_STRING_ELT(classes, 0, Rf_mkChar(text.cls));
  SET_STRING_ELT(classes, 1, Rf_mkChar("C++Error"));
  SET_STRING_ELT(classes, 2, Rf_mkChar("error"));
  SET_STRING_ELT(classes, 3, Rf_mkChar("condition"));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  SET_STRING_ELT(names, 0, Rf_mkChar("message"));
  SET_STRING_ELT(names, 1, Rf_mkChar("call"));
  SET_STRING_ELT(names, 2, Rf_mkChar("cppstack"));
  SEXP condition = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(condition, 0, Rf_mkString(text.message));
  Rf_setAttrib(condition, R_NamesSymbol, names);
  Rf_setAttrib(condition, R_ClassSymbol, classes);
  SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), condition));
  Rf_eval(call, R_BaseEnv);
  Rf_error("c++ exception (unknown reason)");  // stop() does not return
}

enum class outcome { value, jump, stop, unknown };

// Everything that can throw happens in here. `out` receives the result or
// the token of an R error to resume, `text` what a C++ exception said; the
// caller acts on them once this frame and its C++ objects are gone.
outcome attempt(SEXP x, routine run, SEXP *out, condition_text *text) noexcept {
  try {
    if (const char *why = kernel_error()) throw std::runtime_error(why);
    const bool accepted = coercible_to_double(x);
    scoped_call call = {x, accepted ? run : nullptr};
    *out = Rcpp::unwindProtect(in_rng_scope, &call);
    // The scope is closed before a rejection is forwarded.
    if (!accepted) reject_as_double(x);
    return outcome::value;
  } catch (const Rcpp::LongjumpException &e) {
    *out = e.token;
    return outcome::jump;
  } catch (const std::exception &e) {
    try {
      copy_text(text->cls, sizeof text->cls, demangle(typeid(e).name()).c_str());
    } catch (...) {
      copy_text(text->cls, sizeof text->cls, typeid(e).name());
    }
    copy_text(text->message, sizeof text->message, e.what());
    return outcome::stop;
  } catch (...) {
    return outcome::unknown;
  }
}

}  // namespace

SEXP guarded_entry(SEXP x, routine run) {
  SEXP out = R_NilValue;
  condition_text text;
  const outcome result = attempt(x, run, &out, &text);
  if (result == outcome::jump) Rcpp::internal::resumeJump(out);
  if (result == outcome::stop) stop_with(text);
  if (result == outcome::unknown) Rf_error("c++ exception (unknown reason)");
  return out;
}

}  // namespace plovenix
