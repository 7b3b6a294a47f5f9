#!/bin/sh
# Builds the documentation site into docs/ with pkgdown, offline, from the
# copy of the package installed in LIB. pkgdown 2.0's Bootstrap 5 pages
# load some scripts and styles from other hosts; head.html in
# pkgdown/templates loads them from the site's lib/ instead, and this
# script copies them there from npm's packages of the same versions (their
# files are those that pkgdown's template pins by hash).
# Usage: tools/site.sh LIB
set -eu
lib=${1:-.lib}
here=$(dirname "$0")
"$here/deps.sh" "$lib" Config/plovenix/site-tools

js=.site-lib
libs="headroom.js@0.11.0 clipboard@2.0.6 fuse.js@6.4.6 autocomplete.js@0.38.0 mark.js@8.11.1
      @fortawesome/fontawesome-free@5.12.1"
if [ "$(cat "$js/versions" 2>/dev/null)" != "$(echo $libs)" ]; then
  if ! command -v npm >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
    "$here/apt-install.sh" nodejs npm
  fi
  rm -rf "$js" && mkdir -p "$js"
  npm install --prefix "$js" --no-save --no-package-lock --no-audit --no-fund \
    --ignore-scripts --loglevel=error $libs
  echo $libs >"$js/versions"
fi

TZ=${TZ:-UTC} R_LIBS="$lib" Rscript -e '
  options(pkgdown.internet = FALSE)
  pkgdown::build_site(".", install = FALSE, new_process = FALSE, devel = FALSE, preview = FALSE)'

# pkgdown 2.0 writes an empty logo image on every page but the home page of
# a package without a logo; a browser shows it as a broken image.
find docs -name '*.html' -exec sed -i 's|<img src="" class="logo" alt="" *>||' {} +
# README links NEWS.md, which works in the repository; pkgdown turns the link
# into NEWS.html, but writes the news to news/index.html.
sed -i 's|href="NEWS.html"|href="news/index.html"|g' docs/index.html

m=$js/node_modules
mkdir -p docs/lib/fontawesome
cp "$m/headroom.js/dist/headroom.min.js" "$m/headroom.js/dist/jQuery.headroom.min.js" \
  "$m/clipboard/dist/clipboard.min.js" "$m/fuse.js/dist/fuse.js" \
  "$m/autocomplete.js/dist/autocomplete.jquery.min.js" "$m/mark.js/dist/mark.min.js" docs/lib/
cp -R "$m/@fortawesome/fontawesome-free/css" "$m/@fortawesome/fontawesome-free/webfonts" \
  docs/lib/fontawesome/
