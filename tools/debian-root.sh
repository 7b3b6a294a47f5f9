#!/bin/sh
# Builds (or reuses) a Debian root of SUITE in DIR with that suite's own R,
# Rcpp and the packages the checks use, so the package can be checked on
# another R release. The mirror is the one apt on this machine uses.
# Usage: tools/debian-root.sh SUITE DIR
set -eu
suite=$1 dir=$2
# Everything a check of the package needs inside the root; a root built
# with all of them is reused as it is.
pkgs="r-base-dev r-cran-rcpp r-cran-testthat r-cran-withr r-cran-zoo r-cran-xts
      r-cran-bit64 r-cran-data.table r-cran-hms r-cran-knitr r-cran-rmarkdown r-cran-bench
      pandoc qpdf tidy"
stamp=$dir/.plovenix-root
want=$(echo $pkgs)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

export DEBIAN_FRONTEND=noninteractive
command -v debootstrap >/dev/null || "$(dirname "$0")/apt-install.sh" debootstrap
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || { echo "no Debian mirror in apt's sources" >&2; exit 1; }
# A snapshot's Release file may have expired (sid's does).
apt_opts="-o Acquire::Check-Valid-Until=false -o APT::Install-Recommends=false"
if [ ! -x "$dir/usr/bin/apt-get" ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  debootstrap --variant=minbase --include=r-base-dev,r-cran-rcpp,r-cran-testthat \
    "$suite" "$dir" "$mirror"
fi
echo "Acquire::Check-Valid-Until \"false\";" >"$dir/etc/apt/apt.conf.d/99plovenix"
chroot "$dir" apt-get $apt_opts update
chroot "$dir" apt-get $apt_opts install -y $pkgs
chroot "$dir" apt-get clean
echo "$want" >"$stamp"
