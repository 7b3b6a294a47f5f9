#!/bin/sh
# Fails unless the shared library given first exports exactly the functions
# named after it. C++ names are compared demangled and without their
# parameter lists, so a routine counts whether or not it has C linkage.
# Instantiations of the C++ standard library's templates are left out:
# libstdc++ declares them visible, so every C++ library exports the ones it
# uses, and they resolve to one copy per process whoever exports them.
# Ends with "N passed, N failed": one per allowed name found or missing, and
# one per other symbol exported.
set -u
so=$1
shift
[ -f "$so" ] || { echo "no library: $so"; echo "0 passed, 1 failed"; exit 1; }
exported=$(nm -D --defined-only "$so" | awk '{ print $NF }' | sort -u | c++filt)
passed=0
failed=0
for name in "$@"; do
  if printf '%s\n' "$exported" | sed 's/(.*//' | grep -qxF "$name"; then
    passed=$((passed + 1))
  else
    echo "not exported: $name"
    failed=$((failed + 1))
  fi
done
allowed=" $* "
while IFS= read -r symbol; do
  [ -n "$symbol" ] || continue
  case "$symbol" in *std::*) case "${symbol%%std::*}" in ""|"void "|"typeinfo for "|"typeinfo name for "|"vtable for "|"VTT for ") continue ;; esac ;; esac
  case "$allowed" in
    *" ${symbol%%(*} "*) ;;
    *) echo "exported but not allowed: $symbol"; failed=$((failed + 1)) ;;
  esac
done <<EOF_SYMBOLS
$exported
EOF_SYMBOLS
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
