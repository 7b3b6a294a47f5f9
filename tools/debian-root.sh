#!/bin/sh
# Builds (or reuses) a Debian root of SUITE in DIR with that suite's own R,
# Rcpp and the packages the checks use, those of DESCRIPTION as
# tools/r-packages.sh lists them, so the package can be checked on another
# R release. The mirror is the one apt on this machine uses. A root is
# reused only when its last build finished with the same packages and dpkg
# finds nothing left half done; otherwise dpkg finishes what it was doing
# (dpkg --configure -a) and the build runs again, from debootstrap when
# that did not finish.
# Usage: tools/debian-root.sh SUITE DIR
set -eu
suite=$1 dir=$2
here=$(dirname "$0")
pkgs="r-base-dev $("$here/r-packages.sh" --debian | cut -d ' ' -f 2) pandoc qpdf tidy"
stamp=$dir/.plovenix-root
sorted() { printf '%s\n' $* | sort -u | tr '\n' ' '; }
want=$(sorted $pkgs)
# Worktrees share the roots: one build of a root at a time.
mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
finished() { [ -f "$stamp" ] && [ "$(sorted $(cat "$stamp"))" = "$want" ]; }
# dpkg --audit names every package left unpacked or half configured.
sound() { [ -z "$(chroot "$dir" dpkg --audit 2>&1)" ]; }
finished && sound && exit 0
# Changed from here on: a stamp must not outlive a build cut short.
rm -f "$stamp"

export DEBIAN_FRONTEND=noninteractive
command -v debootstrap >/dev/null || "$here/apt-install.sh" debootstrap
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || { echo "no Debian mirror in apt's sources" >&2; exit 1; }
# A snapshot's Release file may have expired (sid's does).
apt_opts="-o Acquire::Check-Valid-Until=false -o APT::Install-Recommends=false"
# debootstrap removes its own directory in the root when it has finished.
# After an interrupted dpkg, apt refuses to work until dpkg --configure -a
# has run; a root where that fails too is built again.
if [ ! -x "$dir/usr/bin/apt-get" ] || [ -d "$dir/debootstrap" ] ||
    ! chroot "$dir" dpkg --configure -a; then
  # An interrupted debootstrap or check may have left file systems mounted.
  for m in $(awk -v d="$dir/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$m"
  done
  rm -rf "$dir"
  mkdir -p "$dir"
  debootstrap --variant=minbase --include=r-base-dev,r-cran-rcpp,r-cran-testthat \
    "$suite" "$dir" "$mirror"
fi
echo "Acquire::Check-Valid-Until \"false\";" >"$dir/etc/apt/apt.conf.d/99plovenix"
chroot "$dir" apt-get $apt_opts update
chroot "$dir" apt-get $apt_opts install -y -f $pkgs
chroot "$dir" apt-get clean
sound || { chroot "$dir" dpkg --audit >&2; echo "dpkg left $dir unfinished" >&2; exit 1; }
echo "$want" >"$stamp"
