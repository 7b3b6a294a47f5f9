/* ALTREP classes that behave as other packages' classes may, for the tests
   of test-altrep.R, test-gc.R and test-rng.R, and a way to hand an entry
   what R's own evaluation never passes to .Call, for test-hostile.R. Only
   R's API is used. */
#include <string.h>

#include <Rinternals.h>
#include <Rversion.h>
#include <R_ext/Altrep.h>
#include <R_ext/Rdynload.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

/* An integer class that keeps its values as doubles too, and answers
   as.double() with that cached vector, as a lazy reader might. */
static R_altrep_class_t cached;

static R_xlen_t cached_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static void *cached_dataptr(SEXP x, Rboolean writeable) {
  (void) writeable;
  return INTEGER(R_altrep_data1(x));
}
static int cached_elt(SEXP x, R_xlen_t i) {
  return INTEGER_RO(R_altrep_data1(x))[i];
}
static SEXP cached_coerce(SEXP x, int type) {
  return type == REALSXP ? R_altrep_data2(x) : NULL;
}

SEXP make_cached(SEXP ints) {
  SEXP doubles = PROTECT(Rf_coerceVector(ints, REALSXP));
  SEXP x = R_new_altrep(cached, ints, doubles);
  UNPROTECT(1);
  return x;
}

/* A double class with no data pointer whose region method serves at most
   `limit` values per request (none when it is 0), as a reader of chunked
   storage may. */
static R_altrep_class_t chunked;

static R_xlen_t chunked_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static double chunked_elt(SEXP x, R_xlen_t i) {
  return REAL_RO(R_altrep_data1(x))[i];
}
static R_xlen_t chunked_region(SEXP x, R_xlen_t i, R_xlen_t n, double *buf) {
  const double *values = REAL_RO(R_altrep_data1(x));
  R_xlen_t limit = (R_xlen_t) INTEGER_RO(R_altrep_data2(x))[0];
  R_xlen_t left = XLENGTH(R_altrep_data1(x)) - i;
  R_xlen_t k, count = n < left ? n : left;
  if (count > limit) count = limit;
  for (k = 0; k < count; k++) buf[k] = values[i + k];
  return count;
}

SEXP make_chunked(SEXP doubles, SEXP limit) {
  return R_new_altrep(chunked, doubles, limit);
}

/* Double and integer classes with no data pointer whose region method
   serves what it is asked for, up to the end, and reports 1000 values more,
   as a faulty reader may: only the count asked for can be trusted. data1
   holds the values; a copy is of the same class. */
static R_altrep_class_t overreporting_real, overreporting_int;

static R_xlen_t overreporting_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static R_xlen_t served(SEXP x, R_xlen_t i, R_xlen_t n) {
  R_xlen_t left = XLENGTH(R_altrep_data1(x)) - i;
  return n < left ? n : left;
}
static double overreporting_real_elt(SEXP x, R_xlen_t i) {
  return REAL_RO(R_altrep_data1(x))[i];
}
static int overreporting_int_elt(SEXP x, R_xlen_t i) {
  return INTEGER_RO(R_altrep_data1(x))[i];
}
static R_xlen_t overreporting_real_region(SEXP x, R_xlen_t i, R_xlen_t n, double *buf) {
  memcpy(buf, REAL_RO(R_altrep_data1(x)) + i, served(x, i, n) * sizeof(double));
  return n + 1000;
}
static R_xlen_t overreporting_int_region(SEXP x, R_xlen_t i, R_xlen_t n, int *buf) {
  memcpy(buf, INTEGER_RO(R_altrep_data1(x)) + i, served(x, i, n) * sizeof(int));
  return n + 1000;
}
static SEXP overreporting_duplicate(SEXP x, Rboolean deep) {
  (void) deep;
  return R_new_altrep(TYPEOF(x) == REALSXP ? overreporting_real : overreporting_int,
                      R_altrep_data1(x), R_NilValue);
}

/* The values (doubles or integers) in the class, with the attributes of
   `like`: set here, as R may copy an ALTREP vector to set them. */
SEXP make_overreporting(SEXP values, SEXP like) {
  SEXP x = PROTECT(R_new_altrep(TYPEOF(values) == REALSXP ? overreporting_real
                                                          : overreporting_int,
                                values, R_NilValue));
  DUPLICATE_ATTRIB(x, like);
  UNPROTECT(1);
  return x;
}

/* A double class whose methods named in data2 ("elt", "region", "dataptr",
   "duplicate") raise an R error, as a reader of a file that went away may;
   data1 holds the values. */
static R_altrep_class_t failing;

static void fail_if(SEXP x, const char *method) {
  SEXP failing_methods = R_altrep_data2(x);
  R_xlen_t i;
  for (i = 0; i < XLENGTH(failing_methods); i++)
    if (strcmp(CHAR(STRING_ELT(failing_methods, i)), method) == 0)
      Rf_error("failing class: %s refused", method);
}
static R_xlen_t failing_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static double failing_elt(SEXP x, R_xlen_t i) {
  fail_if(x, "elt");
  return REAL_RO(R_altrep_data1(x))[i];
}
static R_xlen_t failing_region(SEXP x, R_xlen_t i, R_xlen_t n, double *buf) {
  R_xlen_t k, left = XLENGTH(R_altrep_data1(x)) - i;
  fail_if(x, "region");
  if (n > left) n = left;
  for (k = 0; k < n; k++) buf[k] = REAL_RO(R_altrep_data1(x))[i + k];
  return n;
}
static void *failing_dataptr(SEXP x, Rboolean writeable) {
  (void) writeable;
  fail_if(x, "dataptr");
  return REAL(R_altrep_data1(x));
}
static SEXP failing_duplicate(SEXP x, Rboolean deep) {
  (void) deep;
  fail_if(x, "duplicate");
  return NULL;  /* R's own duplication, through the methods above */
}

SEXP make_failing(SEXP doubles, SEXP method) {
  return R_new_altrep(failing, doubles, method);
}

/* The values as the class holds them, read without its methods. */
SEXP failing_payload(SEXP x) { return R_altrep_data1(x); }

/* A double class with no data pointer whose read methods allocate a
   scratch vector of their own at every read, as a reader that decodes
   into R memory may, and warn when data2 is TRUE; data1 holds the values.
   A collection there frees whatever the caller left unprotected. */
static R_altrep_class_t allocating;

static void allocating_read(SEXP x) {
  SEXP scratch = PROTECT(Rf_allocVector(REALSXP, 32));
  memset(REAL(scratch), 0, 32 * sizeof(double));
  UNPROTECT(1);
  if (LOGICAL_RO(R_altrep_data2(x))[0]) Rf_warning("allocating class: read");
}
static R_xlen_t allocating_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static double allocating_elt(SEXP x, R_xlen_t i) {
  allocating_read(x);
  return REAL_RO(R_altrep_data1(x))[i];
}
static R_xlen_t allocating_region(SEXP x, R_xlen_t i, R_xlen_t n, double *buf) {
  R_xlen_t k, left = XLENGTH(R_altrep_data1(x)) - i;
  allocating_read(x);
  if (n > left) n = left;
  for (k = 0; k < n; k++) buf[k] = REAL_RO(R_altrep_data1(x))[i + k];
  return n;
}

SEXP make_allocating(SEXP doubles, SEXP warn) {
  return R_new_altrep(allocating, doubles, warn);
}

/* A double class over a file of doubles mapped read-only, as a reader of
   memory-mapped data may be: its data pointer is the mapping itself, so a
   write through it is a segfault. data1 holds the mapping's address, data2
   the length. The mapping is never unmapped: the test's process ends
   soon. */
static R_altrep_class_t mapped;

static const double *mapped_values(SEXP x) {
  return (const double *) R_ExternalPtrAddr(R_altrep_data1(x));
}
static R_xlen_t mapped_length(SEXP x) { return (R_xlen_t) REAL_ELT(R_altrep_data2(x), 0); }
static void *mapped_dataptr(SEXP x, Rboolean writeable) {
  (void) writeable;
  return (void *) mapped_values(x);
}
static const void *mapped_dataptr_or_null(SEXP x) { return mapped_values(x); }
static double mapped_elt(SEXP x, R_xlen_t i) { return mapped_values(x)[i]; }

SEXP make_mapped(SEXP path, SEXP n) {
#ifdef _WIN32
  Rf_error("no read-only mapping on Windows");
#else
  size_t bytes = (size_t) Rf_asReal(n) * sizeof(double);
  int fd = open(CHAR(STRING_ELT(path, 0)), O_RDONLY);
  void *p;
  if (fd < 0) Rf_error("cannot open %s", CHAR(STRING_ELT(path, 0)));
  p = mmap(NULL, bytes, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) Rf_error("cannot map %s", CHAR(STRING_ELT(path, 0)));
  return R_new_altrep(mapped, R_MakeExternalPtr(p, R_NilValue, R_NilValue), n);
#endif
}

/* Calls the .Call entry fn with the binding of `name` in env as R keeps
   it, a promise for a function's argument, where .Call would pass its
   value. */
SEXP call_with_binding(SEXP fn, SEXP env, SEXP name) {
#if R_VERSION >= R_Version(4, 6, 0)
  /* R 4.6 no longer lets C code read a binding without forcing it. */
  (void) fn; (void) env; (void) name;
  Rf_error("no raw bindings from R 4.6 on");
#else
  /* Through void (*)(void), the cast that says the type is known. */
  SEXP (*entry)(SEXP) = (SEXP (*)(SEXP)) (void (*)(void)) R_ExternalPtrAddrFn(fn);
  return entry(Rf_findVarInFrame(env, Rf_installChar(STRING_ELT(name, 0))));
#endif
}

void R_init_altrep_fixtures(DllInfo *dll) {
  cached = R_make_altinteger_class("cached", "altrep_fixtures", dll);
  R_set_altrep_Length_method(cached, cached_length);
  R_set_altvec_Dataptr_method(cached, cached_dataptr);
  R_set_altinteger_Elt_method(cached, cached_elt);
  R_set_altrep_Coerce_method(cached, cached_coerce);

  chunked = R_make_altreal_class("chunked", "altrep_fixtures", dll);
  R_set_altrep_Length_method(chunked, chunked_length);
  R_set_altreal_Elt_method(chunked, chunked_elt);
  R_set_altreal_Get_region_method(chunked, chunked_region);

  overreporting_real = R_make_altreal_class("overreporting_real", "altrep_fixtures", dll);
  R_set_altrep_Length_method(overreporting_real, overreporting_length);
  R_set_altrep_Duplicate_method(overreporting_real, overreporting_duplicate);
  R_set_altreal_Elt_method(overreporting_real, overreporting_real_elt);
  R_set_altreal_Get_region_method(overreporting_real, overreporting_real_region);

  overreporting_int = R_make_altinteger_class("overreporting_int", "altrep_fixtures", dll);
  R_set_altrep_Length_method(overreporting_int, overreporting_length);
  R_set_altrep_Duplicate_method(overreporting_int, overreporting_duplicate);
  R_set_altinteger_Elt_method(overreporting_int, overreporting_int_elt);
  R_set_altinteger_Get_region_method(overreporting_int, overreporting_int_region);

  failing = R_make_altreal_class("failing", "altrep_fixtures", dll);
  R_set_altrep_Length_method(failing, failing_length);
  R_set_altrep_Duplicate_method(failing, failing_duplicate);
  R_set_altvec_Dataptr_method(failing, failing_dataptr);
  R_set_altreal_Elt_method(failing, failing_elt);
  R_set_altreal_Get_region_method(failing, failing_region);

  allocating = R_make_altreal_class("allocating", "altrep_fixtures", dll);
  R_set_altrep_Length_method(allocating, allocating_length);
  R_set_altreal_Elt_method(allocating, allocating_elt);
  R_set_altreal_Get_region_method(allocating, allocating_region);

  mapped = R_make_altreal_class("mapped", "altrep_fixtures", dll);
  R_set_altrep_Length_method(mapped, mapped_length);
  R_set_altvec_Dataptr_method(mapped, mapped_dataptr);
  R_set_altvec_Dataptr_or_null_method(mapped, mapped_dataptr_or_null);
  R_set_altreal_Elt_method(mapped, mapped_elt);
}
