#!/bin/sh
# Builds the documentation site into docs/ with pkgdown, offline, from the
# copy of the package installed in LIB. pkgdown 2.0's Bootstrap 5 pages
# load some scripts and styles from other hosts; head.html in
# pkgdown/templates loads them from the site's lib/ instead, and this
# script copies them there from npm's packages of the same versions, whose
# files are those that pkgdown's template pins by hash.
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
# The files that pkgdown's template pins (its integrity hashes, as SHA-256):
# a package republished with other files fails the build here.
(cd "$js/node_modules" && sha256sum --quiet -c -) <<'SUMS'
02c517e12244d7ecae0eee7e98057325bb9834f1e3fd6ae81ee67c22bfc2904d  headroom.js/dist/headroom.min.js
657ff235285b8eab28847d64f79962a98f4677cb8e884d52e2f65cfbd290d4ae  headroom.js/dist/jQuery.headroom.min.js
8a7739925f4c03586479852df840b7061948832a7fda30c8c812d2ea4dd4c4f2  clipboard/dist/clipboard.min.js
fd12422ffa5c2bf55b86b5bd7c629ef2e3c9171cb1471e1e43fabe47326a77b0  fuse.js/dist/fuse.js
41cd989c022ac2ad142cab1b4e3d03e0dc47d3d80b616bb2092709f5d86be4f5  autocomplete.js/dist/autocomplete.jquery.min.js
21d62e1053f7589fe6365cccd7c636d1781abf7879a605d8ce5f1f5b81a7b8fa  mark.js/dist/mark.min.js
9a680b90260b5106d79f4075491ab31daafa7429eff686453c40b58357309649  @fortawesome/fontawesome-free/css/all.min.css
c198d1e767f39e0d69247c31e1a57600edf2c93397adc0d6ee306926d4f0571c  @fortawesome/fontawesome-free/css/v4-shims.min.css
SUMS

# Afresh, so that no page of an earlier build is left to be checked.
rm -rf docs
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
