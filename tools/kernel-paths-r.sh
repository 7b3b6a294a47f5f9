#!/bin/sh
# `make kernel-paths-r`: the R test suite against a build of TARBALL with
# each supported kernel path but the default forced, in libraries of their
# own under KPATHS_DIR, side by side; and a build forced onto a path that
# does not exist, which must refuse every call (tools/forced-path-error.R).
# The define must show on the compile line of the kernel; a user Makevars
# is read after R's own, and += keeps R's flags. Ends on the summed "N
# passed, N failed" line. The Makefile exports TARBALL, LIB and KPATHS_DIR.
set -u
here=$(dirname "$0")
export R_LIBS="$LIB" NOT_CRAN=true
rm -rf "$KPATHS_DIR"
mkdir -p "$KPATHS_DIR"
# Installs the tarball with path $1 forced into KPATHS_DIR/$1/lib.
install_forced() {
  d=$KPATHS_DIR/$1
  mkdir -p "$d/lib"
  echo "CPPFLAGS += -DPLOVENIX_KERNEL=$1" >"$d/Makevars"
  R_MAKEVARS_USER=$d/Makevars R CMD INSTALL -l "$d/lib" "$TARBALL" >"$d/install.log" 2>&1 ||
    { tail -n 40 "$d/install.log"; return 1; }
}
paths=$(tests/kernel/kernel-paths --list | tail -n +2)
echo "forced kernel paths:" $paths
pids=""
for p in $paths; do
  (
    install_forced "$p" || exit 1
    grep -F -- "-DPLOVENIX_KERNEL=$p " "$KPATHS_DIR/$p/install.log" | grep -q 'kernel\.cpp' ||
      { echo "FAIL: -DPLOVENIX_KERNEL=$p missing from the kernel's compile line"; exit 1; }
    # The library runs the path it was forced onto, for dates too.
    got=$(Rscript -e 'library(plovenix, lib.loc = commandArgs(TRUE)[[1]])' \
      -e 'cat(.Call(plovenix:::plovenix_kernel_path))' "$KPATHS_DIR/$p/lib")
    [ "$got" = "$p" ] || { echo "FAIL: the library forced onto $p runs '$got'"; exit 1; }
    Rscript "$here/run-tests.R" "$KPATHS_DIR/$p/lib" >"$KPATHS_DIR/$p/tests.log" 2>&1
  ) &
  pids="$pids $!"
done
(
  install_forced bogus || exit 1
  Rscript "$here/forced-path-error.R" "$KPATHS_DIR/bogus/lib" >"$KPATHS_DIR/bogus/tests.log" 2>&1
) &
pids="$pids $!"
paths="$paths bogus"
rc=0
for pid in $pids; do wait "$pid" || rc=1; done
logs=""
for p in $paths; do
  [ -f "$KPATHS_DIR/$p/tests.log" ] && sed "s/^/[$p] /" "$KPATHS_DIR/$p/tests.log"
  logs="$logs $KPATHS_DIR/$p/tests.log"
done
"$here/sum-counts.sh" $logs || rc=1
exit $rc
