#!/bin/sh
# `make kernel-mingw`: the kernel's bit-for-bit test for Windows, built with
# MinGW-w64 and run under wine in the prefix WINE_PREFIX, made on first use.
# No display is needed. Installs the tools it lacks. Ends on the "N passed,
# N failed" line. The Makefile exports KERNEL_FLAGS, KERNEL_TEST,
# KERNEL_SRC, KERNEL_BUILD and WINE_PREFIX.
set -u
here=$(dirname "$0")
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  "$here/apt-install.sh" g++-mingw-w64-x86-64-posix
command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || "$here/apt-install.sh" wine64
mkdir -p "$KERNEL_BUILD"
rm -f "$KERNEL_BUILD/windows.log"
echo x86_64-w64-mingw32-g++-posix $KERNEL_FLAGS -static -o "$KERNEL_BUILD/kernel-paths.exe" \
  $KERNEL_TEST $KERNEL_SRC
x86_64-w64-mingw32-g++-posix $KERNEL_FLAGS -static -o "$KERNEL_BUILD/kernel-paths.exe" \
  $KERNEL_TEST $KERNEL_SRC || exit 1
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# WINEDEBUG silences wine; the overrides stop it offering to install Mono
# and Gecko and writing desktop menus.
export WINEPREFIX="$WINE_PREFIX" WINEDEBUG=-all \
  WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
rc=0
start=$(date +%s%N)
[ -f "$WINE_PREFIX/system.reg" ] ||
  timeout 300 "$wine" wineboot --init </dev/null >/dev/null 2>&1
echo "wine prefix $WINE_PREFIX ready in $((($(date +%s%N) - start) / 1000000)) ms"
start=$(date +%s%N)
"$here/run-logged.sh" windows "$KERNEL_BUILD/windows.log" \
  timeout 300 "$wine" "$KERNEL_BUILD/kernel-paths.exe" || rc=1
echo "wine64 ran the test in $((($(date +%s%N) - start) / 1000000)) ms"
timeout 60 "$(dirname "$wine")/wineserver" -w
"$here/sum-counts.sh" "$KERNEL_BUILD/windows.log" || rc=1
exit $rc
