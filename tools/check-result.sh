#!/bin/sh
# The result of an R CMD check whose directory is the first argument: its
# verdicts (tools/check-log.R; the NOTEs allowed follow the directory, as
# patterns or as the word registration), then the test suite's own counts as one "N passed, N failed"
# line, which CI's tally reads. Exits non-zero on an ERROR, a WARNING, a
# NOTE not allowed, or a failed or missing test run.
dir=$1
shift
here=$(dirname "$0")
. "$here/counts.sh"
# --as-cran notes a development version (0.1.0.9000) in its incoming
# checks: allowed where the NOTE says that and nothing but the maintainer,
# and the version's fourth component is the 9000s of a development version
# (a date as version, 2026.1.1, is a release and gets the same NOTE).
dev_version='^checking CRAN incoming feasibility \.\.\. NOTE[[:space:]]+Maintainer: [^>]*>[^[:space:]]*[[:space:]]+Version contains large components \([0-9]+\.[0-9]+\.[0-9]+\.9[0-9]{3}\)[[:space:]]*$'
# The NOTE that the entries are found by name, not registered, matched
# whole: a pattern matching a word of it would also allow a compiled-code
# NOTE that says more, such as a call to abort() or to a non-API entry.
registration='^checking compiled code \.\.\. NOTE[[:space:]]+File [^[:cntrl:]]*plovenix\.so[^[:cntrl:]]*:[[:space:]]+Found no calls to: [^[:cntrl:]]*R_registerRoutines[^[:cntrl:]]*R_useDynamicSymbols[^[:cntrl:]]*[[:space:]]+It is good practice to register native routines and to disable symbol[[:space:]]+search\.[[:space:]]+See [^[:cntrl:]]*Writing portable packages[^[:cntrl:]]* manual\.[[:space:]]*$'
for allowed in "$@"; do
  shift
  [ "$allowed" = registration ] && allowed=$registration
  set -- "$@" "$allowed"
done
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
