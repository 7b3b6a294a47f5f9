#!/bin/sh
# Runs bench/allocations.R on this machine's R and in the Debian root of
# each suite given (see tools/check-in-root.sh), with the tarball given
# first, and writes the rows into README between the alloc markers.
set -eu
tarball=$1
shift
roots=${PLOVENIX_ROOTS:-/var/cache/plovenix-roots}
here=$(cd "$(dirname "$0")" && pwd)
rows=$(mktemp)
R_LIBS=$here/../.lib Rscript "$here/../bench/allocations.R" | grep '^|' >>"$rows"
for suite in "$@"; do
  root=$roots/$suite
  "$here/debian-root.sh" "$suite" "$root" >/dev/null
  work=/tmp/plovenix-alloc
  rm -rf "$root$work" && mkdir -p "$root$work/lib"
  cp "$tarball" "$here/../bench/allocations.R" "$root$work/"
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 sh -c \
    "cd $work && R CMD INSTALL -l $work/lib $(basename "$tarball") >install.log 2>&1 &&
     R_LIBS=$work/lib Rscript allocations.R" | grep '^|' >>"$rows"
done
table=$(mktemp)
{
  echo "| input, n = 1e7 | R | bytes allocated | argument afterwards |"
  echo "|---|---|---:|---|"
  sort -t '|' -k2,2 -k3,3V "$rows"
} >"$table"
readme=$here/../README.md
awk -v table="$table" '
  /<!-- alloc:start/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- alloc:end/ { skip = 0 }
  !skip { print }' "$readme" >"$readme.new" && mv "$readme.new" "$readme"
cat "$table"
rm -f "$rows" "$table"
