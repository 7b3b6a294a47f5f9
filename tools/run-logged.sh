#!/bin/sh
# Runs a command with no input, keeps its output in a log (carriage returns
# dropped, for Windows programs) and shows it with a label in front, so that
# only the caller's summed line reads as a closing count. Exits with the
# command's status.
label=$1 log=$2
shift 2
"$@" </dev/null >"$log.raw" 2>&1
rc=$?
tr -d '\r' <"$log.raw" >"$log"
rm -f "$log.raw"
sed "s/^/[$label] /" "$log"
exit "$rc"
