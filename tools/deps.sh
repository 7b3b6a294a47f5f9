#!/bin/sh
# Installs the R packages that building, testing and benchmarking need, as
# DESCRIPTION names them (tools/r-packages.sh), only where they are missing:
# Debian's r-cran-* packages when run as root on Debian, otherwise from the
# repositories R is configured with into the project-local library.
# Usage: tools/deps.sh LIB [FIELD...]; the fields default to all of them,
# the development tools included; `make demo` asks for Imports and
# LinkingTo only.
set -eu
lib=${1:-.lib}
[ "$#" -gt 0 ] && shift
[ "$#" -gt 0 ] || set -- Imports LinkingTo Suggests Config/plovenix/dev-tools
here=$(dirname "$0")
mkdir -p "$lib"
# R CMD build renders the vignette, a suggested package's work, with pandoc.
case " $* " in *" Suggests "*)
  if ! command -v pandoc >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    "$here/apt-install.sh" pandoc
  fi
esac
# One R process tells which are missing (not installed in any library R
# searches); it prints their lines back.
need_debs=$("$here/r-packages.sh" --debian "$@" |
  R_LIBS="$lib" Rscript -e '
    rows <- readLines(file("stdin"))
    have <- vapply(sub(" .*", "", rows), function(p) nzchar(system.file(package = p)), TRUE)
    writeLines(rows[!have])' 2>/dev/null)
need=$(echo "$need_debs" | awk 'NF { printf " %s", $1 }')
debs=$(echo "$need_debs" | awk 'NF { printf " %s", $2 }')
[ -z "$need" ] && exit 0
echo "installing:$need"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  "$here/apt-install.sh" $debs
else
  pkgs=$(echo "$need" | sed "s/^ //; s/ /', '/g")
  R_LIBS="$lib" Rscript -e "
    repos <- getOption('repos')
    if (!length(repos) || any(repos %in% c('', '@CRAN@')))
      stop('R has no package repository set. Set one, for example with ',
           'options(repos = c(CRAN = \"<address of a CRAN mirror>\")) in ',
           '~/.Rprofile or in the file that R_PROFILE_USER names, ',
           'then run make again.', call. = FALSE)
    install.packages(c('$pkgs'), lib = '$lib')
    missing <- setdiff(c('$pkgs'), rownames(installed.packages('$lib')))
    if (length(missing)) stop('not installed: ', toString(missing), call. = FALSE)"
fi
