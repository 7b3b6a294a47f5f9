#!/bin/sh
# Installs the R packages that building, testing and benchmarking need, only
# where they are missing: Debian's r-cran-* packages when run as root on
# Debian, CRAN into the project-local library otherwise.
set -eu
lib=${1:-.lib}
mkdir -p "$lib"
need=""
for pkg in Rcpp testthat withr bench; do
  if ! R_LIBS="$lib" Rscript -e "quit(status = !requireNamespace('$pkg', quietly = TRUE))" >/dev/null 2>&1; then
    need="$need $pkg"
  fi
done
[ -z "$need" ] && exit 0
echo "installing:$need"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  debs=""
  for pkg in $need; do debs="$debs r-cran-$(echo "$pkg" | tr 'A-Z' 'a-z')"; done
  "$(dirname "$0")/apt-install.sh" $debs
else
  pkgs=$(echo "$need" | sed "s/^ //; s/ /', '/g")
  R_LIBS="$lib" Rscript -e "install.packages(c('$pkgs'), lib = '$lib', repos = 'https://cloud.r-project.org')"
fi
