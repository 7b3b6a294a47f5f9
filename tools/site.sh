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
  command -v npm >/dev/null 2>&1 ||
    { echo "no npm: install Node.js and npm, which fetch the site's scripts" >&2; exit 1; }
  rm -rf "$js" && mkdir -p "$js"
  npm install --prefix "$js" --no-save --no-package-lock --no-audit --no-fund \
    --ignore-scripts --loglevel=error $libs
  echo $libs >"$js/versions"
fi
# The files that pkgdown's template pins (its integrity hashes, as SHA-256),
# and the fonts that the icons' styles load, as first fetched: a package
# republished with other files fails the build here.
# Left behind, such files would fail every build without a fetch.
(cd "$js/node_modules" && sha256sum --quiet -c -) <<'SUMS' ||
02c517e12244d7ecae0eee7e98057325bb9834f1e3fd6ae81ee67c22bfc2904d  headroom.js/dist/headroom.min.js
657ff235285b8eab28847d64f79962a98f4677cb8e884d52e2f65cfbd290d4ae  headroom.js/dist/jQuery.headroom.min.js
8a7739925f4c03586479852df840b7061948832a7fda30c8c812d2ea4dd4c4f2  clipboard/dist/clipboard.min.js
fd12422ffa5c2bf55b86b5bd7c629ef2e3c9171cb1471e1e43fabe47326a77b0  fuse.js/dist/fuse.js
41cd989c022ac2ad142cab1b4e3d03e0dc47d3d80b616bb2092709f5d86be4f5  autocomplete.js/dist/autocomplete.jquery.min.js
21d62e1053f7589fe6365cccd7c636d1781abf7879a605d8ce5f1f5b81a7b8fa  mark.js/dist/mark.min.js
9a680b90260b5106d79f4075491ab31daafa7429eff686453c40b58357309649  @fortawesome/fontawesome-free/css/all.min.css
c198d1e767f39e0d69247c31e1a57600edf2c93397adc0d6ee306926d4f0571c  @fortawesome/fontawesome-free/css/v4-shims.min.css
c51993624f2dcdaf8d7b91221e59f86e2befda0df3d13911c0c80467f3bd293c  @fortawesome/fontawesome-free/webfonts/fa-brands-400.eot
16033bd9a3cc5ce5d47060ad65b8cd9b899cce24a8573e8d95a461635d1fcff6  @fortawesome/fontawesome-free/webfonts/fa-brands-400.svg
855c68e3b9f85e9584dd244281b3f1337e5eb3a6c04fcb33b8cb2b2136d258a1  @fortawesome/fontawesome-free/webfonts/fa-brands-400.ttf
045b18d10f192755e794b64abd0a121ed78e1fef081ba05bf0127e869f6e6ce9  @fortawesome/fontawesome-free/webfonts/fa-brands-400.woff
089630244600f33230010f5e04c67419ec642c5228540adb42e3fe92c631e6bf  @fortawesome/fontawesome-free/webfonts/fa-brands-400.woff2
dcc69087fbb811d2f197f5484fe7a1d43d5c7ba64a964618bf1f66fe088c4595  @fortawesome/fontawesome-free/webfonts/fa-regular-400.eot
3ed54666b2bccad5a044c166a73cdd1d7bcab6055beb75dd2db8f99c76557107  @fortawesome/fontawesome-free/webfonts/fa-regular-400.svg
42c7255f924602693b33cea190d064ae4ae3ec8a5eebb6ffd173ce747ff2ae57  @fortawesome/fontawesome-free/webfonts/fa-regular-400.ttf
532a487f4862ddaa7de6f6e1f79b03ff25ac5f2ad8ab683a9edfa0ab85f81629  @fortawesome/fontawesome-free/webfonts/fa-regular-400.woff
093f782260d70f914e7e591eba1502d3e992e9f7a69a17d1df6c32bcddd6f06a  @fortawesome/fontawesome-free/webfonts/fa-regular-400.woff2
6903de6f003f5a26d7d0c94a24f73179b2b50222676dcb396dbc8593ee3ed52b  @fortawesome/fontawesome-free/webfonts/fa-solid-900.eot
a9127d56a182a50333d17ac79e3567538aa92fb69837481bf13f77e50c243f57  @fortawesome/fontawesome-free/webfonts/fa-solid-900.svg
1ed6e2192b933bf1434f95ebae2a346b6f80cbd744176657449dffc6efac5f4d  @fortawesome/fontawesome-free/webfonts/fa-solid-900.ttf
be439f3ebd1fcd066a2014db28d74078641b3f71df18e71c1b842ba54ed88327  @fortawesome/fontawesome-free/webfonts/fa-solid-900.woff
2c3097237d60f42e800ebe4009c9af144bb19e5581e1c0501c7b259eee7e210c  @fortawesome/fontawesome-free/webfonts/fa-solid-900.woff2
SUMS
  { rm -rf "$js"; echo "the site's files from npm differ from those that tools/site.sh pins; run make site again to fetch them afresh" >&2; exit 1; }

# Afresh, so that no page of an earlier build is left to be checked.
rm -rf docs
# From 2.1 on pkgdown downloads those files itself, past these templates.
TZ=${TZ:-UTC} R_LIBS="$lib" Rscript -e '
  v <- packageVersion("pkgdown")
  if (v < "2.0" || v >= "2.1")
    stop("the site is built with pkgdown 2.0, which works offline; pkgdown ", v,
         " is installed. Install pkgdown 2.0 (Debian 12 has r-cran-pkgdown 2.0.7; ",
         "CRAN keeps 2.0.7 in its archive), then run make site again.", call. = FALSE)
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
