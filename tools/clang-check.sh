#!/bin/sh
# `make clang`: the package built from TARBALL with clang++ (tools/clang.mk)
# into CLANG_LIB, then the R test suite against that build. The install log
# and the library's .comment section must both show clang, or a silently
# ignored Makevars would pass as a clang build. The Makefile exports
# TARBALL, LIB, PKG and CLANG_LIB.
set -u
here=$(cd "$(dirname "$0")" && pwd)
export R_LIBS="$LIB" NOT_CRAN=true
command -v clang++ >/dev/null || "$here/apt-install.sh" clang
rm -rf "$CLANG_LIB" && mkdir -p "$CLANG_LIB"
R_MAKEVARS_USER=$here/clang.mk R CMD INSTALL --preclean --no-test-load -l "$CLANG_LIB" \
  "$TARBALL" >.clang.log 2>&1
rc=$?
cat .clang.log
[ $rc -eq 0 ] || exit 1
for f in src/*.cpp; do
  f=$(basename "$f")
  grep -Eq "^clang\+\+ .* -c $f " .clang.log || { echo "$f was not compiled with clang++"; exit 1; }
done
! grep -E '^(g\+\+|gcc|c\+\+|cc) ' .clang.log || { echo "gcc compiled part of the clang build"; exit 1; }
readelf -p .comment "$CLANG_LIB/$PKG/libs/$PKG.so" | grep -q 'clang version' ||
  { echo "$PKG.so carries no clang .comment"; exit 1; }
Rscript "$here/run-tests.R" "$CLANG_LIB"
