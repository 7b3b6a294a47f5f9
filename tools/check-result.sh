#!/bin/sh
# The result of an R CMD check whose directory is the first argument: its
# verdicts (tools/check-log.R; the NOTE patterns allowed follow the
# directory), then the test suite's own counts, which CI's tally reads.
# Exits non-zero on an ERROR, a WARNING, a NOTE not allowed, or a failed
# or missing test run.
dir=$1
shift
here=$(dirname "$0")
Rscript "$here/check-log.R" "$dir" "$@"
rc=$?
rout=$dir/tests/testthat.Rout
[ -f "$rout" ] || rout=$rout.fail
if [ -f "$rout" ] && grep -Eq '^\[ FAIL [0-9]+ \| WARN [0-9]+ \| SKIP [0-9]+ \| PASS [0-9]+ \]' "$rout"; then
  [ -f "$dir/tests/testthat.Rout.fail" ] && { tail -n 40 "$rout"; rc=1; }
  grep -E '^\[ FAIL [0-9]+ \| WARN [0-9]+ \| SKIP [0-9]+ \| PASS [0-9]+ \]' "$rout" | tail -n 1
else
  echo "no test counts in $dir/tests"
  rc=1
fi
exit $rc
