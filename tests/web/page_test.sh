#!/usr/bin/env bash
# The page built for the browser and played in Debian's headless Chromium from outside:
#   page_test.sh BUILD_DIR DESKTOP_FRAME
# Builds the libraries (scripts/web-deps, cached) and the page into BUILD_DIR/web-page, installs
# it into BUILD_DIR/web-page/installed (which must hold exactly the build's site), paints
# the desktop's pictures of the screens the page must match with DESKTOP_FRAME, serves that folder
# on a free port of 127.0.0.1 and runs page_check.mjs and two_tabs.mjs against it. Libraries
# that cannot be built fail the test: the page is part of the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1/web-page")
desktop_frame=$(realpath "$2")
mkdir -p "$out"

prefix=$(bash "$root/scripts/web-deps") ||
  { echo "FAIL: scripts/web-deps could not build the page's libraries (see above)"; exit 1; }
export NODE_PATH=/usr/share/nodejs  # see scripts/web-deps
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DGLUTTLE_WEB_PREFIX="$prefix" \
  >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j2 >"$out.build.log" 2>&1 || { tail -40 "$out.build.log"; exit 1; }
# The page is played from the folder `cmake --install` makes, as a static host would serve it.
rm -rf "$out/installed"
cmake --install "$out" --prefix "$out/installed" >"$out.install.log" 2>&1 ||
  { cat "$out.install.log"; exit 1; }
diff -r "$out/site" "$out/installed" >/dev/null ||
  { echo "FAIL: the installed folder is not the site: $(diff -rq "$out/site" "$out/installed" | head -3)"; exit 1; }

. "$root/tests/web/serve.sh"
chromium_and_puppeteer "$root"
serve "$out/installed" "$out.server.log"
mkdir -p "$out/shots"
"$desktop_frame" "$out/shots/desktop-menu.ppm"
"$desktop_frame" "$out/shots/desktop-name-latin.ppm" "Zoë"
"$desktop_frame" "$out/shots/desktop-name-hebrew.ppm" "שלום"
"$desktop_frame" "$out/shots/desktop-name-arabic.ppm" "سلام"
"$desktop_frame" "$out/shots/desktop-name-empty.ppm" ""
"$desktop_frame" "$out/shots/desktop-name-composed.ppm" "Việt"
status=0
node "$root/tests/web/page_check.mjs" "http://127.0.0.1:$port/" "$out/shots" || status=1
node "$root/tests/web/two_tabs.mjs" "http://127.0.0.1:$port/" "$out/shots" || status=1
exit "$status"
