// The library's R interface, the one file that meets Rcpp: the .Call
// entries, which R finds by name through useDynLib(), for the quarter
// positions (in place or in a copy), the quarter numbers and the quarters
// of dates; the routines rcpp_qtback() and rcpp_qtcopy(); Rcpp's
// random-number scope around the in-place entry; Rcpp's R condition for a
// C++ exception; and the pointer test with which set_quarter_position()
// tells whether it rewrote x.
//
// No C++ object with a destructor is alive where R may raise an error or
// run R code (the coercion, an allocation, an ALTREP class's methods,
// GetRNGstate, PutRNGstate, building a condition), and no R code runs
// inside a catch handler, so an error or any other jump goes straight back
// to R with nothing left to unwind. Every one of them comes before the
// kernel's pass, so a call that fails has changed nothing the caller can
// reach.

// Without NDEBUG, which R defines, Rcpp's conversion aborts the process on
// a type it rejects instead of throwing. Defined for Rcpp's headers only, so
// that the rest of the file builds as its flags say (make sanitize's
// -UNDEBUG).
#pragma push_macro("NDEBUG")
#ifndef NDEBUG
#define NDEBUG
#endif
#include <Rcpp.h>
#pragma pop_macro("NDEBUG")

#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "calendar.h"
#include "kernel.h"
#include "r_vectors.h"
#include "zones.h"

namespace {

// One pass, made ready: n values from src into dst (dst == src in place),
// or their quarter numbers into numbers, giving `result`. `source` holds
// src's memory.
struct pass {
  SEXP result;
  SEXP source;
  const double *src;
  double *dst;
  int *numbers;
  R_xlen_t n;
};

// What a call gives for its argument: its quarter positions, written over
// it where it may be, or in a new vector; or its quarter numbers.
enum class result_kind { positions_in_place, positions, numbers };

// A new vector for the values of the double vector v, with its attributes.
// Under R's wrappers, an ordinary vector is read by the pass itself; any
// other ALTREP vector is read into the result first, through its methods.
pass into_new_vector(SEXP v) {
  const R_xlen_t n = XLENGTH(v);
  SEXP out = PROTECT(plovenix::fresh_double_like(v));
  SEXP values = plovenix::unwrapped(v);
  pass p = {out, v, nullptr, REAL(out), nullptr, n};
  if (ALTREP(values)) {
    plovenix::read_values(values, n, p.dst);
    p.src = p.dst;
  } else {
    p.src = REAL_RO(values);
  }
  UNPROTECT(1);
  return p;
}

// A new integer vector for the quarter numbers of the double vector v, with
// its attributes. Any ALTREP vector under R's wrappers is first read in
// full into doubles of our own, while an R error may still happen.
pass into_numbers(SEXP v) {
  const R_xlen_t n = XLENGTH(v);
  SEXP out = PROTECT(Rf_allocVector(INTSXP, n));
  SHALLOW_DUPLICATE_ATTRIB(out, v);
  SEXP values = plovenix::unwrapped(v);
  pass p = {out, v, nullptr, nullptr, INTEGER(out), n};
  if (ALTREP(values)) {
    p.source = PROTECT(Rf_allocVector(REALSXP, n));
    plovenix::read_values(values, n, REAL(p.source));
    UNPROTECT(1);
    values = p.source;
  }
  p.src = REAL_RO(values);
  UNPROTECT(1);
  return p;
}

// What a call reads and writes. x becomes a double vector by Rcpp's
// conversion: itself when it is one, R's coercion for the other atomic
// types (a new vector, ours to rewrite), Rcpp::not_compatible for any other
// type. In place, an ordinary double x or R's wrapper of one is rewritten;
// any other ALTREP vector, and a coercion that hands back a vector held
// elsewhere (an ALTREP class's cache of its doubles), go into a new vector.
// A kernel path forced at build time that cannot run throws.
pass prepare(SEXP x, result_kind kind) {
  if (const char *why = plovenix::kernel_error()) throw std::runtime_error(why);
  SEXP v = PROTECT(Rcpp::r_cast<REALSXP>(x));
  pass p;
  if (kind == result_kind::numbers) {
    p = into_numbers(v);
  } else if ((v == x ? kind == result_kind::positions_in_place
                     : !MAYBE_REFERENCED(v)) &&
             plovenix::writable_in_place(v)) {
    // For R's wrapper this is its writable data pointer, which first gives
    // it a payload of its own if another variable shares it.
    double *data = REAL(v);
    p = pass{v, v, data, data, nullptr, XLENGTH(v)};
  } else {
    p = into_new_vector(v);
  }
  UNPROTECT(1);
  return p;
}

// The kernel's pass, which cannot fail.
void run(const pass &p, double eps) {
  if (p.numbers)
    plovenix::quarter_numbers(p.src, p.numbers, p.n, eps);
  else
    plovenix::quarter_positions(p.src, p.dst, p.n);
}

// What the handler keeps of a C++ exception out of prepare(): plain data,
// so that the R code that builds its condition runs once the handler has
// ended. R code inside a handler may leave it by a jump (an exiting
// handler's, a restart's) that skips the handler's end, and the exception
// would never be freed.
struct failure {
  const char *type = nullptr;  // typeid(e).name(), held by the program
  char message[1024] = "";
};

// What base binds to name, a promise forced; R_NilValue where unbound.
SEXP base_value(const char *name) {
#if R_VERSION >= R_Version(4, 5, 0)
  return R_getVarEx(Rf_install(name), R_BaseNamespace, FALSE, R_NilValue);
#else
  SEXP value = Rf_findVarInFrame(R_BaseNamespace, Rf_install(name));
  return TYPEOF(value) == PROMSXP ? Rf_eval(value, R_BaseEnv) : value;
#endif
}

// The call that Rcpp's condition names, found as Rcpp's get_last_call()
// finds it in sys.calls(), here from base's own sys.calls, looked up once.
// Rcpp calls the sys.calls that the global environment sees, looked up
// again for each use, and walks what it returns as R's pairlist: a binding
// that answers with anything else was a segfault there. Here anything but
// a pairlist gives no call. R errors and interrupts in that R code are
// R's own.
SEXP last_call() {
  SEXP fn = base_value("sys.calls");
  if (TYPEOF(fn) != CLOSXP) return R_NilValue;
  SEXP expr = PROTECT(Rf_lang1(fn));
#if defined(RCPP_USING_UNWIND_PROTECT) || RCPP_VERSION >= Rcpp_Version(1, 1, 0)
  // Rcpp calls it in the global environment itself, and takes the last
  // call but one.
  SEXP calls = Rf_eval(expr, R_GlobalEnv);
  SEXP evalq = R_NilValue;
#else
  // Rcpp without unwind protection calls it inside
  // evalq(sys.calls(), .GlobalEnv), whose frame makes every call visible,
  // and takes the call before that wrapping, which sys.calls() gives as a
  // copy of its call.
  SEXP evalq = base_value("evalq");
  SEXP calls = Rf_eval(PROTECT(Rf_lang3(evalq, expr, R_GlobalEnv)), R_BaseEnv);
  UNPROTECT(1);
#endif
  UNPROTECT(1);
  if (TYPEOF(calls) != LISTSXP) return R_NilValue;
  auto wrapping = [&](SEXP call) {
    return TYPEOF(call) == LANGSXP && CAR(call) == evalq && CADR(call) == expr;
  };
  SEXP prev = calls;
  for (SEXP cur = calls; TYPEOF(CDR(cur)) == LISTSXP && !wrapping(CAR(cur));
       cur = CDR(cur))
    prev = cur;
  return CAR(prev);
}

// The condition that Rcpp's wrappers build for a std::exception
// (exception_to_r_condition()): its message, the call, Rcpp's recorded
// stack trace, and the classes of the exception's type. Built here, as
// Rcpp builds it only with its own lookup of sys.calls.
SEXP rcpp_condition(const failure &f) {
  char type[256];
  {
    // Rcpp's demangling runs no R code.
    const std::string name = demangle(f.type);
    std::snprintf(type, sizeof type, "%s", name.c_str());
  }
  SEXP call = PROTECT(last_call());
  SEXP cppstack = PROTECT(rcpp_get_stack_trace());
  SEXP condition = PROTECT(Rf_allocVector(VECSXP, 3));
  SET_VECTOR_ELT(condition, 0, Rf_mkString(f.message));
  SET_VECTOR_ELT(condition, 1, call);
  SET_VECTOR_ELT(condition, 2, cppstack);
  const char *fields[] = {"message", "call", "cppstack"};
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  for (int i = 0; i < 3; ++i) SET_STRING_ELT(names, i, Rf_mkChar(fields[i]));
  Rf_setAttrib(condition, R_NamesSymbol, names);
  const char *classes[] = {type, "C++Error", "error", "condition"};
  SEXP cls = PROTECT(Rf_allocVector(STRSXP, 4));
  for (int i = 0; i < 4; ++i) SET_STRING_ELT(cls, i, Rf_mkChar(classes[i]));
  Rf_setAttrib(condition, R_ClassSymbol, cls);
  rcpp_set_stack_trace(R_NilValue);
  UNPROTECT(5);
  return condition;
}

// Signals the condition with base's stop(); does not return.
void signal_condition(const failure &f) {
  SEXP condition = PROTECT(rcpp_condition(f));
  Rf_eval(PROTECT(Rf_lang2(Rf_install("stop"), condition)), R_BaseEnv);
  UNPROTECT(2);
}

// Rcpp's random-number scope, opened and closed at once: R's state is read
// and, at the outermost call, written back. The pass draws no random
// numbers, so this writes what a scope around it would; and as the scope
// opens after the coercion, a handler's change of the seed during a
// warning there is kept, as base R keeps it. Before the rewrite, because
// PutRNGstate allocates and may fail (a locked seed).
void rng_scope() {
  Rcpp::internal::enterRNGScope();
  Rcpp::internal::exitRNGScope();
}

// A .Call entry: the routine's two steps, with the random-number scope
// between them where `scoped`; a failure's condition is signalled after
// the scope.
SEXP entry(SEXP x, result_kind kind, bool scoped, double eps = 0) {
  pass p = {};
  failure f;
  try {
    p = prepare(x, kind);
  } catch (std::exception &e) {
    f.type = typeid(e).name();
    std::snprintf(f.message, sizeof f.message, "%s", e.what());
  }
  // p is not read after an exception: the compiler may build prepare()'s
  // result in p itself, which a throw leaves half written.
  if (f.type) {
    if (scoped) rng_scope();
    signal_condition(f);
    return R_NilValue;
  }
  PROTECT(p.result);
  PROTECT(p.source);
  if (scoped) rng_scope();
  run(p, eps);
  UNPROTECT(2);
  return p.result;
}

}  // namespace

// The design's routines, exported symbols of the library that no header
// declares and R does not register for other packages: the entries' two
// steps without a scope or handlers. A rejected type throws
// Rcpp::not_compatible; R's own errors are R errors.
attribute_visible SEXP rcpp_qtback(SEXP x) {
  const pass p = prepare(x, result_kind::positions_in_place);
  run(p, 0);
  return p.result;
}

attribute_visible SEXP rcpp_qtcopy(SEXP x) {
  const pass p = prepare(x, result_kind::positions);
  run(p, 0);
  return p.result;
}

// set_quarter_position()'s entry, the one that opens the scope.
extern "C" attribute_visible SEXP plovenix_rcpp_qtback(SEXP x) {
  return entry(x, result_kind::positions_in_place, true);
}

// The entries that draw no random numbers and touch no seed.
extern "C" attribute_visible SEXP plovenix_rcpp_qtcopy(SEXP x) {
  return entry(x, result_kind::positions, false);
}

// The quarter numbers of x, where a value within eps of a quarter boundary
// counts as on it. With eps NULL, quarter_number()'s single call: an
// unclassed double x with the option ts.eps as eps. NULL, with nothing
// read, where that x is not one or eps is no tolerance (a single double
// from 0 to below 1/8), so that the R function need not check either and
// takes its checking path only then.
extern "C" attribute_visible SEXP plovenix_rcpp_qtnumber(SEXP x, SEXP eps) {
  if (eps == R_NilValue) {
    if (TYPEOF(x) != REALSXP || Rf_isObject(x)) return R_NilValue;
    static const SEXP ts_eps = Rf_install("ts.eps");
    eps = Rf_GetOption1(ts_eps);
  }
  if (TYPEOF(eps) != REALSXP || XLENGTH(eps) != 1 || Rf_isObject(eps))
    return R_NilValue;
  const double tolerance = REAL_ELT(eps, 0);
  if (!(tolerance >= 0 && tolerance < 0.125)) return R_NilValue;
  return entry(x, result_kind::numbers, false, tolerance);
}

// For set_quarter_position(), which warns where it could not rewrite x:
// whether the in-place entry's result is x itself.
extern "C" attribute_visible SEXP plovenix_same_vector(SEXP x, SEXP result) {
  return Rf_ScalarLogical(x == result);
}

// The name of the kernel's path, for the benchmarks and the tests.
extern "C" attribute_visible SEXP plovenix_kernel_path() {
  return Rf_mkString(plovenix::kernel_name());
}

// The quarters of day counts or of seconds in UTC, the years with their
// quarters, the quarters' first or last days or their labels, for the R
// function, which has checked every argument and made x a double or
// integer vector; another type is an R error here. But for a forced path's
// refusal, which entry() raises, nothing here throws, and no C++ object
// with a destructor is alive where R may raise an error (an allocation, an
// ALTREP class's methods), so this entry needs neither Rcpp's handlers nor
// its scope; such an error, raised in the name of the R function's .Call,
// leaves nothing the caller holds changed. An ALTREP vector, such as a
// compact sequence, is read in chunks through its methods, which leave it
// as it was.
namespace {

// Runs run(src, from, count) over the values of x.
template <typename T, typename Run>
void calendar_pass(SEXP x, Run run) {
  const R_xlen_t n = XLENGTH(x);
  // Under R's wrappers, as unclass() makes them, lies an ordinary vector,
  // read directly.
  const SEXP values = plovenix::unwrapped(x);
  if (!ALTREP(values)) {
    run(static_cast<const T *>(DATAPTR_RO(values)), 0, n);
    return;
  }
  T chunk[512];
  for (R_xlen_t i = 0; i < n;) {
    const R_xlen_t got =
        plovenix::read_region(values, i, n - i < 512 ? n - i : 512, chunk);
    run(chunk, i, got);
    i += got;
  }
}

// The forms, numbered as the R function passes them.
enum calendar_shape { quarter, year_quarter, date_first, date_last, label };

template <typename T>
void calendar_into(SEXP x, calendar_shape shape,
                   const plovenix::calendar_form &form, void *dst) {
  calendar_pass<T>(x, [&](const T *src, R_xlen_t from, R_xlen_t count) {
    switch (shape) {
      case quarter:
        plovenix::calendar_quarters(src, static_cast<int *>(dst) + from, count,
                                    form);
        break;
      case year_quarter:
        plovenix::calendar_year_quarters(src, static_cast<double *>(dst) + from,
                                         count, form);
        break;
      case date_first:
      case date_last:
        plovenix::calendar_quarter_days(src, static_cast<double *>(dst) + from,
                                        count, form, shape == date_last);
        break;
      case label:
        plovenix::calendar_quarter_codes(
            src, static_cast<std::int64_t *>(dst) + from, count, form);
        break;
    }
  });
}

// "2026 Q1", as the R function writes the label of a decimal time.
SEXP label_of(std::int64_t code) {
  const auto quarter = static_cast<int>((code % 4 + 4) % 4);
  char text[32];
  std::snprintf(text, sizeof text, "%lld Q%d",
                static_cast<long long>((code - quarter) / 4), quarter + 1);
  return Rf_mkChar(text);
}

// The labels of n codes into out, each distinct label made once: from a
// table over the span of the codes where that is no longer than the result
// (or short), else reused from the value before, as sorted data repeat it.
void write_labels(SEXP out, const std::int64_t *codes, R_xlen_t n) {
  std::int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (R_xlen_t i = 0; i < n; ++i) {
    if (codes[i] == plovenix::no_code) continue;
    if (codes[i] < lo) lo = codes[i];
    if (codes[i] > hi) hi = codes[i];
  }
  const auto span =
      static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
  if (lo <= hi && span < static_cast<std::uint64_t>(n > 4096 ? n : 4096)) {
    // Each label is held by `kept` from when it is made, and looked up in
    // `table`, empty until its code is met.
    const auto size = static_cast<R_xlen_t>(span) + 1;
    SEXP kept = PROTECT(Rf_allocVector(STRSXP, size));
    auto *table = reinterpret_cast<SEXP *>(R_alloc(size, sizeof(SEXP)));
    std::memset(table, 0, size * sizeof(SEXP));
    for (R_xlen_t i = 0; i < n; ++i) {
      if (codes[i] == plovenix::no_code) {
        SET_STRING_ELT(out, i, NA_STRING);
        continue;
      }
      const auto at = static_cast<R_xlen_t>(codes[i] - lo);
      if (!table[at]) {
        table[at] = label_of(codes[i]);
        SET_STRING_ELT(kept, at, table[at]);
      }
      SET_STRING_ELT(out, i, table[at]);
    }
    UNPROTECT(1);
    return;
  }
  std::int64_t before = plovenix::no_code;
  SEXP text = NA_STRING;
  for (R_xlen_t i = 0; i < n; ++i) {
    if (codes[i] != before) {
      before = codes[i];
      text = before == plovenix::no_code ? NA_STRING : label_of(before);
    }
    SET_STRING_ELT(out, i, text);
  }
}

}  // namespace

extern "C" attribute_visible SEXP plovenix_calendar(SEXP x, SEXP per_day,
                                                    SEXP fiscal_start,
                                                    SEXP shape) {
  // A kernel path forced at build time that cannot run refuses dates too,
  // with the condition the other entries raise: entry() raises it before
  // it reads x.
  if (plovenix::kernel_error()) return entry(x, result_kind::numbers, false);
  if (TYPEOF(x) != REALSXP && TYPEOF(x) != INTSXP)
    Rf_error("days or seconds held as %s, not as doubles or integers",
             Rf_type2char(TYPEOF(x)));
  const plovenix::calendar_form form = {Rf_asInteger(per_day),
                                        Rf_asInteger(fiscal_start), NA_REAL};
  const auto what = static_cast<calendar_shape>(Rf_asInteger(shape));
  const R_xlen_t n = XLENGTH(x);
  const SEXPTYPE type = what == quarter ? INTSXP
                        : what == label ? STRSXP
                                        : REALSXP;
  SEXP out = PROTECT(Rf_allocVector(type, n));
  Rf_setAttrib(out, R_NamesSymbol, Rf_getAttrib(x, R_NamesSymbol));
  void *dst = what == label    ? R_alloc(n, sizeof(std::int64_t))
              : type == INTSXP ? static_cast<void *>(INTEGER(out))
                               : static_cast<void *>(REAL(out));
  if (TYPEOF(x) == INTSXP)
    calendar_into<int>(x, what, form, dst);
  else
    calendar_into<double>(x, what, form, dst);
  if (what == label) write_labels(out, static_cast<std::int64_t *>(dst), n);
  UNPROTECT(1);
  return out;
}

// For a date-time in a zone other than UTC, the days that plovenix_calendar
// makes its quarters of, for the R function, which has made x a double
// vector: a day in the local day's quarter for each time, and, as the
// attribute "unresolved", the positions of those whose quarter the offsets
// leave open (their day is infinite), which R converts itself. Like
// plovenix_calendar, it refuses a type it does not read, and otherwise
// fails only in R's allocations and an ALTREP class's methods, with
// nothing of ours alive.
extern "C" attribute_visible SEXP plovenix_zone_days(SEXP x,
                                                     SEXP fiscal_start) {
  if (TYPEOF(x) != REALSXP)
    Rf_error("seconds held as %s, not as doubles", Rf_type2char(TYPEOF(x)));
  const R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(Rf_allocVector(REALSXP, n));
  Rf_setAttrib(out, R_NamesSymbol, Rf_getAttrib(x, R_NamesSymbol));
  const SEXP values = plovenix::unwrapped(x);
  const double *src = REAL(out);
  if (ALTREP(values))
    plovenix::read_values(values, n, REAL(out));
  else
    src = REAL_RO(values);
  const R_xlen_t open = plovenix::bracketed_days(
      src, REAL(out), n, Rf_asInteger(fiscal_start), NA_REAL);
  if (open > 0) {
    const bool wide = n > INT_MAX;
    SEXP at = PROTECT(Rf_allocVector(wide ? REALSXP : INTSXP, open));
    const double *days = REAL(out);
    for (R_xlen_t i = 0, k = 0; k < open; ++i) {
      if (days[i] != plovenix::unresolved_day) continue;
      if (wide)
        REAL(at)[k++] = static_cast<double>(i + 1);
      else
        INTEGER(at)[k++] = static_cast<int>(i + 1);
    }
    Rf_setAttrib(out, Rf_install("unresolved"), at);
    UNPROTECT(1);
  }
  UNPROTECT(1);
  return out;
}

// The days that the components of a POSIXlt show, for the R function,
// which passes sec, min, hour, mday, mon and year as int or double
// vectors, and the names to keep. The result is as long as the longest
// component, ints where every day fits in one, and has the names where
// they are as long.
extern "C" attribute_visible SEXP plovenix_lt_days(SEXP fields, SEXP names) {
  if (TYPEOF(fields) != VECSXP || XLENGTH(fields) != 6)
    Rf_error("POSIXlt fields passed as %s, not as a list of six",
             Rf_type2char(TYPEOF(fields)));
  plovenix::lt_field f[6];
  R_xlen_t n = 0;
  // An ALTREP field is read into a vector of ours through its region
  // method, as every entry reads one; `read` holds those vectors.
  SEXP read = PROTECT(Rf_allocVector(VECSXP, 6));
  for (int j = 0; j < 6; ++j) {
    SEXP v = plovenix::unwrapped(VECTOR_ELT(fields, j));
    const bool ints = TYPEOF(v) == INTSXP;
    if (!ints && TYPEOF(v) != REALSXP)
      Rf_error("a POSIXlt field held as %s, not as doubles or integers",
               Rf_type2char(TYPEOF(v)));
    if (ALTREP(v)) {
      SEXP copy = Rf_allocVector(TYPEOF(v), XLENGTH(v));
      SET_VECTOR_ELT(read, j, copy);
      if (ints)
        plovenix::read_values(v, XLENGTH(v), INTEGER(copy));
      else
        plovenix::read_values(v, XLENGTH(v), REAL(copy));
      v = copy;
    }
    f[j] = {ints ? INTEGER_RO(v) : nullptr, ints ? nullptr : REAL_RO(v),
            XLENGTH(v)};
    if (f[j].length > n) n = f[j].length;
  }
  const plovenix::lt_fields parts = {f[0], f[1], f[2], f[3], f[4], f[5]};
  SEXP out = PROTECT(Rf_allocVector(INTSXP, n));
  if (!plovenix::lt_days(parts, INTEGER(out), n)) {
    out = PROTECT(Rf_allocVector(REALSXP, n));
    plovenix::lt_days(parts, REAL(out), n, NA_REAL);
    UNPROTECT(2);
    PROTECT(out);
  }
  if (!Rf_isNull(names) && XLENGTH(names) == n)
    Rf_setAttrib(out, R_NamesSymbol, names);
  UNPROTECT(2);
  return out;
}
