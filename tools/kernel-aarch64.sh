#!/bin/sh
# `make kernel-aarch64`: the kernel's bit-for-bit test for AArch64, built
# with GCC and with clang (the compiler of macOS on Apple silicon),
# statically linked and run under qemu-user; each build must walk the
# Advanced SIMD path. Installs the cross tools it lacks. Ends on the summed
# "N passed, N failed" line. The Makefile exports KERNEL_FLAGS, KERNEL_TEST,
# KERNEL_SRC and KERNEL_BUILD.
set -u
here=$(dirname "$0")
command -v aarch64-linux-gnu-g++ >/dev/null || "$here/apt-install.sh" g++-aarch64-linux-gnu
command -v qemu-aarch64 >/dev/null || "$here/apt-install.sh" qemu-user
command -v clang++ >/dev/null || "$here/apt-install.sh" clang
mkdir -p "$KERNEL_BUILD"
rm -f "$KERNEL_BUILD"/aarch64-*.log
build() { echo "$*"; "$@" || exit 1; }
build aarch64-linux-gnu-g++ $KERNEL_FLAGS -static -o "$KERNEL_BUILD/kernel-paths-aarch64-gcc" \
  $KERNEL_TEST $KERNEL_SRC
build clang++ --target=aarch64-linux-gnu -fuse-ld=bfd $KERNEL_FLAGS -static \
  -o "$KERNEL_BUILD/kernel-paths-aarch64-clang" $KERNEL_TEST $KERNEL_SRC
rc=0
for cc in gcc clang; do
  log=$KERNEL_BUILD/aarch64-$cc.log
  start=$(date +%s%N)
  "$here/run-logged.sh" "aarch64 $cc" "$log" \
    timeout 600 qemu-aarch64 "$KERNEL_BUILD/kernel-paths-aarch64-$cc" || rc=1
  echo "qemu-aarch64 ran the $cc build in $((($(date +%s%N) - start) / 1000000)) ms"
  grep -Eq '^(ok  |FAIL) neon in place$' "$log" ||
    { echo "FAIL: the $cc build did not walk the neon path"; rc=1; }
done
"$here/sum-counts.sh" "$KERNEL_BUILD/aarch64-gcc.log" "$KERNEL_BUILD/aarch64-clang.log" || rc=1
exit $rc
