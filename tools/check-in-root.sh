#!/bin/sh
# R CMD check --as-cran of the tarball (first argument) inside the Debian
# root of SUITE (second), with that suite's R and Rcpp, the whole test suite
# and no network, as the --as-cran stage runs it on the host. The check
# directory lands in OUT (third). Roots live in $PLOVENIX_ROOTS, are built
# on first use and reused after that.
set -u
tarball=$1 suite=$2 out=$3
roots=${PLOVENIX_ROOTS:-/var/cache/plovenix-roots}
root=$roots/$suite
here=$(cd "$(dirname "$0")" && pwd)
"$here/debian-root.sh" "$suite" "$root" >"$out.root.log" 2>&1 ||
  { tail -n 40 "$out.root.log"; echo "0 passed, 1 failed"; exit 1; }
# A directory of this check's own, as worktrees share the roots.
mkdir -p "$root/tmp"
work=$(mktemp -d "$root/tmp/plovenix-check.XXXXXX") || exit 1
work=${work#"$root"}
cp "$tarball" "$root$work/"
# The build must be quiet under the strict warnings too.
echo 'CXXFLAGS += -Wall -Wextra -pedantic' >"$root$work/Makevars"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null' EXIT
chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 \
  CI=true NOT_CRAN=true R_MAKEVARS_USER=$work/Makevars _R_CHECK_CRAN_INCOMING_REMOTE_=false \
  _R_CHECK_SYSTEM_CLOCK_=false _R_CHECK_FORCE_SUGGESTS_=false _R_CHECK_ORPHANED_=false \
  sh -c "cd $work && R --version | head -n 1 &&
         Rscript -e 'cat(\"Rcpp\", format(packageVersion(\"Rcpp\")), \"\\n\")' &&
         R CMD check --as-cran --no-manual $(basename "$tarball")"
rm -rf "$out" && cp -r "$root$work/plovenix.Rcheck" "$out"
rm -rf "${root:?}$work"
"$here/check-result.sh" "$out" registration
rc=$?
# Rcpp's own headers warn under -Wextra (the casts of the functions they
# look up); a warning located there is Rcpp's, any other is ours.
rcpp_include=$(chroot "$root" Rscript -e 'cat(system.file("include", package = "Rcpp"))')
if grep -E 'warning:' "$out/00install.out" | grep -vF "$rcpp_include/" ||
   grep -E '#pragma message' "$out/00install.out"; then
  echo "the build is not quiet under -Wall -Wextra -pedantic"
  rc=1
fi
exit $rc
