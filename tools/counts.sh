# Sourced, not run: the one reader of the closing counts that the stages
# print, an "N passed, N failed" line or testthat's check summary
# "[ FAIL n | WARN n | SKIP n | PASS n ]".
#
# counts_of LOG prints "PASSED FAILED" from the log's last such line, an
# "N passed, N failed" line first; a log without counts (a build that
# failed first) gives "0 1" and status 1.
counts_of() {
  _counts_line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$1" 2>/dev/null | tail -n 1)
  if [ -n "$_counts_line" ]; then
    echo "$_counts_line" | sed -E 's/^([0-9]+) passed, ([0-9]+) failed$/\1 \2/'
    return 0
  fi
  _counts_line=$(grep -E '^\[ FAIL [0-9]+ \| WARN [0-9]+ \| SKIP [0-9]+ \| PASS [0-9]+ \]' "$1" \
    2>/dev/null | tail -n 1)
  if [ -n "$_counts_line" ]; then
    echo "$_counts_line" | sed -E 's/^\[ FAIL ([0-9]+) .* PASS ([0-9]+) \].*/\2 \1/'
    return 0
  fi
  echo "0 1"
  return 1
}
