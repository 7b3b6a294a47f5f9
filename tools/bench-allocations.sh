#!/bin/sh
# Runs bench/allocations.R and bench/fixed-cost.R on this machine's R and
# in the Debian root of each suite given (see tools/check-in-root.sh), with
# the tarball given first: the allocations go into CONTRIBUTING.md, between
# its alloc markers, and the fixed cost of a call on each release into
# README's speed section, between its fixed markers, as one sentence.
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
  cp "$tarball" "$here/../bench/allocations.R" "$here/../bench/fixed-cost.R" \
    "$here/../bench/interleave.R" "$root$work/"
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
# "| R 4.2.2 | 3.2 µs |" rows, oldest first, as "3.2 µs on R 4.2.2"
sort -t '|' -k2,2V "$fixed" | sed -E 's/^\| *([^|]*[^ ]) *\| *([^|]*[^ ]) *\|$/\2 on \1/' |
  paste -sd ';' | sed 's/;/, /g; s/^/The fixed cost of a call over `x + 0`: /; s/$/./' >"$fixed_table"
# put FILE MARKER TEXT: TEXT between MARKER's start and end lines of FILE
put() {
  awk -v table="$3" -v marker="$2" '
    $0 ~ "<!-- " marker ":start" { print; while ((getline line < table) > 0) print line; skip = 1; next }
    $0 ~ "<!-- " marker ":end" { skip = 0 }
    !skip { print }' "$1" >"$1.new" && mv "$1.new" "$1"
}
put "$here/../CONTRIBUTING.md" alloc "$table"
put "$here/../README.md" fixed "$fixed_table"
cat "$table" "$fixed_table"
rm -f "$rows" "$table" "$fixed" "$fixed_table"
