#!/bin/sh
# The site stage: the figures of the vignettes and help examples drawn as
# meant (tools/site-figures.R), then every page of the built site opened
# in headless Chromium (tools/site-check.js). Chromium is the one on PATH,
# or the one CHROMIUM names; as root, Debian's is installed if none is
# found, and node with it. Ends on one summed "N passed, N failed" line.
# Usage: tools/site-check.sh LIB
set -u
lib=${1:-.lib}
here=$(dirname "$0")
chromium=${CHROMIUM:-}
if [ -z "$chromium" ]; then
  for c in chromium chromium-browser google-chrome; do
    command -v "$c" >/dev/null 2>&1 && { chromium=$(command -v "$c"); break; }
  done
fi
if [ -z "$chromium" ] && [ "$(id -u)" = 0 ]; then
  "$here/apt-install.sh" chromium && chromium=/usr/bin/chromium
fi
[ -n "$chromium" ] || { echo "no chromium: install it or set CHROMIUM"; echo "0 passed, 1 failed"; exit 1; }
if ! command -v node >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
  "$here/apt-install.sh" nodejs
fi
command -v node >/dev/null 2>&1 || { echo "no node: install Node.js"; echo "0 passed, 1 failed"; exit 1; }
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
R_LIBS="$lib" Rscript "$here/site-figures.R" vignettes man 2>&1 | tee "$logs/figures.log"
node "$here/site-check.js" docs "$chromium" man inst/doc 2>&1 | tee "$logs/pages.log"
"$here/sum-counts.sh" "$logs/figures.log" "$logs/pages.log"
