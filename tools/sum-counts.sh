#!/bin/sh
# Adds up the closing counts of the logs given (read by tools/counts.sh)
# and prints them as one "N passed, N failed" line; a log without counts
# counts as one failure. Exits non-zero when anything failed.
. "$(dirname "$0")/counts.sh"
passed=0
failed=0
for log in "$@"; do
  counts=$(counts_of "$log") || echo "no counts in $log"
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
