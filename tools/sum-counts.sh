#!/bin/sh
# Adds up the closing counts of the logs given, each an "N passed, N failed"
# line or testthat's check summary, and prints them as one such line. A log
# without counts (a build that failed first) counts as one failure. Exits
# non-zero when anything failed.
passed=0
failed=0
for log in "$@"; do
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" 2>/dev/null | tail -n 1)
  if [ -n "$line" ]; then
    p=${line%% *}
    f=$(echo "$line" | sed -E 's/.*, ([0-9]+) failed/\1/')
  else
    line=$(grep -E '^\[ FAIL [0-9]+ \| WARN [0-9]+ \| SKIP [0-9]+ \| PASS [0-9]+ \]' "$log" 2>/dev/null | tail -n 1)
    if [ -n "$line" ]; then
      p=$(echo "$line" | sed -E 's/.*PASS ([0-9]+).*/\1/')
      f=$(echo "$line" | sed -E 's/.*FAIL ([0-9]+).*/\1/')
    else
      echo "no counts in $log"
      p=0 f=1
    fi
  fi
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
