#!/bin/sh
# Prints the R packages that the DESCRIPTION fields given name (Imports,
# LinkingTo and Suggests when none are given), one a line, without version
# ranges and without R: the one list that the scripts which install
# packages read. Config/plovenix/dev-tools names what only the Makefile's
# tasks use (lint, coverage, check verdicts, docs). With --debian, each
# line also has the name of Debian's package of it, r-cran-<name>.
# Usage: tools/r-packages.sh [--debian] [FIELD...]
set -eu
debian=false
[ "${1:-}" = --debian ] && { debian=true; shift; }
[ "$#" -gt 0 ] || set -- Imports LinkingTo Suggests
awk -v fields=" $* " '
  /^[^ \t]/ {
    field = substr($0, 1, index($0, ":") - 1)
    keep = index(fields, " " field " ") > 0
    sub(/^[^:]*:/, "")
  }
  keep { print }' "$(dirname "$0")/../DESCRIPTION" |
  tr ',' '\n' | sed -E 's/\([^)]*\)//; s/[[:space:]]//g' | grep -v -x -e '' -e R | sort -u |
  if $debian; then awk '{ print $1, "r-cran-" tolower($1) }'; else cat; fi
