#!/bin/sh
# `make kernel-test`: the kernel's bit-for-bit test, tests/kernel/kernel-paths
# as make built it, on every path this CPU runs, then built again with each
# path name of KERNEL_FORCED forced and run; each run logged in
# KERNEL_BUILD. Ends on the summed "N passed, N failed" line. The Makefile
# exports CXX, KERNEL_FLAGS, KERNEL_TEST, KERNEL_SRC, KERNEL_BUILD and
# KERNEL_FORCED.
set -u
here=$(dirname "$0")
mkdir -p "$KERNEL_BUILD"
rm -f "$KERNEL_BUILD"/native-*.log
rc=0
logs=$KERNEL_BUILD/native-default.log
"$here/run-logged.sh" native "$logs" tests/kernel/kernel-paths || rc=1
for p in $KERNEL_FORCED; do
  $CXX $KERNEL_FLAGS -DPLOVENIX_KERNEL=$p -o "$KERNEL_BUILD/forced-$p" $KERNEL_TEST $KERNEL_SRC &&
    "$here/run-logged.sh" "forced $p" "$KERNEL_BUILD/native-$p.log" "$KERNEL_BUILD/forced-$p" ||
    rc=1
  logs="$logs $KERNEL_BUILD/native-$p.log"
done
"$here/sum-counts.sh" $logs || rc=1
exit $rc
