/* An integer ALTREP class that keeps its values as doubles too, and answers
   as.double() with that cached vector, as a lazy reader might. */
#include <Rinternals.h>
#include <R_ext/Altrep.h>
#include <R_ext/Rdynload.h>

static R_altrep_class_t cached;

static R_xlen_t cached_length(SEXP x) { return XLENGTH(R_altrep_data1(x)); }
static void *cached_dataptr(SEXP x, Rboolean writeable) {
  return DATAPTR(R_altrep_data1(x));
}
static int cached_elt(SEXP x, R_xlen_t i) {
  return INTEGER(R_altrep_data1(x))[i];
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

void R_init_altrep_cache(DllInfo *dll) {
  cached = R_make_altinteger_class("cached", "altrep_cache", dll);
  R_set_altrep_Length_method(cached, cached_length);
  R_set_altvec_Dataptr_method(cached, cached_dataptr);
  R_set_altinteger_Elt_method(cached, cached_elt);
  R_set_altrep_Coerce_method(cached, cached_coerce);
}
