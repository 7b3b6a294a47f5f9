#!/bin/sh
# Runs bench/allocations.R and bench/fixed-cost.R on this machine's R and
# in the Debian root of each suite given (see tools/check-in-root.sh), with
# the tarball given first, and writes their rows into README between the
# alloc and the fixed markers.
set -eu
tarball=$1
shift
roots=${PLOVENIX_ROOTS:-/var/cache/plovenix-roots}
here=$(cd "$(dirname "$0")" && pwd)
rows=$(mktemp) fixed=$(mktemp)
R_LIBS=$here/../.lib Rscript "$here/../bench/allocations.R" | grep '^|' >>"$rows"
R_LIBS=$here/../.lib Rscript "$here/../bench/fixed-cost.R" | grep '^|' >>"$fixed"
for suite in "$@"; do
  root=$roots/$suite
  "$here/debian-root.sh" "$suite" "$root" >/dev/null
  work=/tmp/plovenix-alloc
  rm -rf "$root$work" && mkdir -p "$root$work/lib"
  cp "$tarball" "$here/../bench/allocations.R" "$here/../bench/fixed-cost.R" "$root$work/"
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 sh -c \
    "cd $work && R CMD INSTALL -l $work/lib $(basename "$tarball") >install.log 2>&1 &&
     R_LIBS=$work/lib Rscript allocations.R" | grep '^|' >>"$rows"
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 sh -c \
    "cd $work && R_LIBS=$work/lib Rscript fixed-cost.R" | grep '^|' >>"$fixed"
done
table=$(mktemp)
{
  echo "| input, n = 1e7 | R | bytes allocated | argument afterwards |"
  echo "|---|---|---:|---|"
  sort -t '|' -k2,2 -k3,3V "$rows"
} >"$table"
fixed_table=$(mktemp)
{
  echo "| R | fixed cost of a call |"
  echo "|---|---:|"
  sort -t '|' -k2,2V "$fixed"
} >"$fixed_table"
readme=$here/../README.md
# between MARKER's start and end lines, TABLE
put() {
  awk -v table="$2" -v marker="$1" '
    $0 ~ "<!-- " marker ":start" { print; while ((getline line < table) > 0) print line; skip = 1; next }
    $0 ~ "<!-- " marker ":end" { skip = 0 }
    !skip { print }' "$readme" >"$readme.new" && mv "$readme.new" "$readme"
}
put alloc "$table"
put fixed "$fixed_table"
cat "$table" "$fixed_table"
rm -f "$rows" "$table" "$fixed" "$fixed_table"
