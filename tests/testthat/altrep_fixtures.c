/* ALTREP classes that behave as other packages' classes may, for the tests
   of test-altrep.R. Only R's API is used. */
#include <Rinternals.h>
#include <R_ext/Altrep.h>
#include <R_ext/Rdynload.h>

/* An integer class that keeps its values as doubles too, and answers
   as.double() with that cached vector, as a lazy reader might. */
static R_altrep_class_t cached;

static R_xlen_t cached_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static void *cached_dataptr(SEXP x, Rboolean writeable) {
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
}
