#!/bin/sh
# README's ```r blocks and the help pages' examples on every R that CI
# checks: this machine's R (plovenix installed in LIB), and the R of each
# Debian root named after the tarball (first argument). On each R,
# README's blocks run at R's own top level and what R prints is compared
# with their `#>` lines (tools/doc-blocks.R); the examples of every help
# topic run with example(), and the vignette's code at R's top level, and
# their output on each root is compared with this machine's. First, the
# vignette kept in inst/doc (make vignette-static) must be that of
# vignettes/, and a build without it rendered, as README's install command
# makes one, must install it. Roots are built or reused as tools/check-in-root.sh does;
# each has a work directory of its own, /tmp/plovenix-docs-SUITE (the
# prefix from PLOVENIX_DOCS_WORK, so that a second run does not clear the
# directory of one under way). Ends on one "N passed, N failed" line.
set -u
tarball=$1
shift
roots=${PLOVENIX_ROOTS:-/var/cache/plovenix-roots}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
out=$top/.docs-releases
rm -rf "$out" && mkdir -p "$out"
passed=0
failed=0
. "$here/counts.sh"
add() {
  counts=$(counts_of "$1")
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
}

Rscript "$here/doc-blocks.R" code "$top/README.md" "$out/readme.R" || exit 1

if cmp -s "$top/vignettes/plovenix.Rmd" "$top/inst/doc/plovenix.Rmd"; then
  echo "ok     the vignette in inst/doc is that of vignettes/"
  passed=$((passed + 1))
else
  echo "FAILED the vignette in inst/doc is not that of vignettes/: run make vignette-static"
  failed=$((failed + 1))
fi
mkdir -p "$out/bare/lib"
if (cd "$out/bare" && R CMD build --no-build-vignettes --no-manual "$top" &&
    R CMD INSTALL -l lib "$(basename "$tarball")") >"$out/bare.log" 2>&1 &&
   R_LIBS=$out/bare/lib Rscript -e 'v <- vignette("plovenix", package = "plovenix")
     stopifnot(file.exists(file.path(v$Dir, "doc", v$PDF)))' >>"$out/bare.log" 2>&1; then
  echo "ok     vignette(\"plovenix\") after R CMD build --no-build-vignettes and R CMD INSTALL"
  passed=$((passed + 1))
else
  tail -n 20 "$out/bare.log"
  echo "FAILED vignette(\"plovenix\") after R CMD build --no-build-vignettes and R CMD INSTALL"
  failed=$((failed + 1))
fi
topics=$(cd "$top/man" && ls *.Rd | sed 's/\.Rd$//' | tr '\n' ' ')
# Runs R's top level as an interactive session does (errors do not stop
# it, warnings are printed after each call), without echoing the input.
cat >"$out/examples.R" <<'RCODE'
sink(stdout(), type = "message")
for (topic in commandArgs(trailingOnly = TRUE)) {
  cat("#### examples of", topic, "\n")
  example(topic, package = "plovenix", character.only = TRUE, ask = FALSE)
}
RCODE

# run_on KEY PREFIX LIB DIR: runs both on one R, its outputs named after
# KEY; PREFIX starts a command with that R, LIB holds plovenix for it and
# DIR the two scripts, as that R sees them.
run_on() {
  key=$1 prefix=$2 lib=$3 dir=$4
  label="R $($prefix Rscript -e 'cat(format(getRversion()))')"
  # Run where that R runs, in DIR, where plots land; the input is read there.
  top_level="cd '$dir' && R_LIBS='$lib' LANG=C.UTF-8 R --vanilla --no-echo --no-readline --interactive"
  $prefix sh -c "$top_level <'$dir/readme.R'" >"$out/readme-$key.out" 2>&1
  $prefix sh -c "cd '$dir' && R_LIBS='$lib' LANG=C.UTF-8 Rscript --vanilla examples.R $topics" \
    >"$out/examples-$key.out" 2>&1
  echo "#### examples of vignette " >>"$out/examples-$key.out"
  $prefix sh -c "$top_level <'$lib/plovenix/doc/plovenix.R'" >>"$out/examples-$key.out" 2>&1
  Rscript "$here/doc-blocks.R" compare "$top/README.md" "$out/readme-$key.out" \
    "$label" >"$out/readme-$key.log"
  cat "$out/readme-$key.log"
  add "$out/readme-$key.log"
}

run_on host "" "${LIB:-$top/.lib}" "$out"
host=$label

for suite in "$@"; do
  root=$roots/$suite
  if ! "$here/debian-root.sh" "$suite" "$root" >"$out/root-$suite.log" 2>&1; then
    tail -n 20 "$out/root-$suite.log"
    echo "FAILED $suite: no Debian root"
    failed=$((failed + 1))
    continue
  fi
  work=${PLOVENIX_DOCS_WORK:-/tmp/plovenix-docs}-$suite
  rm -rf "$root$work" && mkdir -p "$root$work/lib"
  cp "$tarball" "$out/readme.R" "$out/examples.R" "$root$work/"
  # Unmounted after only where mounted here: a check in the same root may
  # be using it.
  mounted=""
  if ! mountpoint -q "$root/proc"; then
    mount -t proc proc "$root/proc" && mounted=$root/proc
  fi
  in_root="chroot $root env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp"
  if ! $in_root R CMD INSTALL -l "$work/lib" "$work/$(basename "$tarball")" \
      >"$out/install-$suite.log" 2>&1; then
    tail -n 20 "$out/install-$suite.log"
    echo "FAILED $suite: R CMD INSTALL"
    failed=$((failed + 1))
    [ -n "$mounted" ] && umount "$mounted"
    continue
  fi
  run_on "$suite" "$in_root" "$work/lib" "$work"
  [ -n "$mounted" ] && umount "$mounted"
  # Each topic's examples print the same here as on this machine's R.
  for topic in $topics vignette; do
    a="$out/examples-host.out" b="$out/examples-$suite.out"
    sed -n "/^#### examples of $topic \$/,/^#### examples of /p" "$a" >"$out/ex.a"
    sed -n "/^#### examples of $topic \$/,/^#### examples of /p" "$b" >"$out/ex.b"
    if [ -s "$out/ex.a" ] && diff -u --label "$host" --label "$label" "$out/ex.a" "$out/ex.b" \
        >"$out/ex.diff"; then
      echo "ok     $label: examples of $topic print what they print on $host"
      passed=$((passed + 1))
    else
      echo "FAILED $label: examples of $topic differ from $host"
      cat "$out/ex.diff"
      failed=$((failed + 1))
    fi
  done
done
rm -f "$out/ex.a" "$out/ex.b" "$out/ex.diff"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
