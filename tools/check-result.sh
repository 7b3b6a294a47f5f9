#!/bin/sh
# The result of an R CMD check whose directory is the first argument: its
# verdicts (tools/check-log.R; the NOTE patterns allowed follow the
# directory), then the test suite's own counts as one "N passed, N failed"
# line, which CI's tally reads. Exits non-zero on an ERROR, a WARNING, a
# NOTE not allowed, or a failed or missing test run.
dir=$1
shift
here=$(dirname "$0")
. "$here/counts.sh"
# --as-cran notes a development version (0.1.0.9000) in its incoming
# checks: allowed where the NOTE says that and nothing but the maintainer.
dev_version='incoming feasibility \.\.\. NOTE[[:space:]]+Maintainer: [^>]*>[^[:space:]]*[[:space:]]+Version contains large components \([0-9.]+\)[[:space:]]*$'
Rscript "$here/check-log.R" "$dir" "$@" "$dev_version"
rc=$?
rout=$dir/tests/testthat.Rout
[ -f "$rout" ] || rout=$rout.fail
if counts=$(counts_of "$rout"); then
  [ -f "$dir/tests/testthat.Rout.fail" ] && { tail -n 40 "$rout"; rc=1; }
  echo "${counts% *} passed, ${counts#* } failed"
else
  echo "no test counts in $dir/tests"
  rc=1
fi
exit $rc
