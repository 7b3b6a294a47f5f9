#!/bin/sh
# `make sanitize`: the R test suite against a build of TARBALL under
# AddressSanitizer and UBSan (tools/sanitize.mk) in SAN_LIB. R is not built
# with them, so their runtimes are preloaded; leak detection is off because
# R does not free everything at exit, and an allocation too large for any
# machine fails as it does without the sanitizer, with NULL. The tests
# that CRAN skips run too, the ALTREP fixtures' among them. Any report
# fails. The Makefile exports CXX, TARBALL, LIB and SAN_LIB.
set -u
here=$(cd "$(dirname "$0")" && pwd)
export R_LIBS="$LIB"
mkdir -p "$SAN_LIB"
R_MAKEVARS_USER=$here/sanitize.mk R CMD INSTALL --preclean --no-test-load -l "$SAN_LIB" \
  "$TARBALL" || exit 1
runtimes=$($CXX -print-file-name=libasan.so):$($CXX -print-file-name=libubsan.so)
LD_PRELOAD=$runtimes ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 PLOVENIX_INSTRUMENTED=sanitizers NOT_CRAN=true \
  Rscript "$here/run-tests.R" "$SAN_LIB" >.sanitize.log 2>&1
rc=$?
cat .sanitize.log
[ $rc -eq 0 ] && ! grep -E 'ERROR: AddressSanitizer|runtime error:' .sanitize.log
