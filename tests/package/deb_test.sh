#!/usr/bin/env bash
# The Debian package as a player gets it: CPack makes it, it holds the game, the launcher, the
# desktop entry, the icons and the metadata and depends on the libraries and a Courier font, and
# unpacked into a scratch root it runs: the window opens with its class and icon, and a finished
# game's result lands in the data directory under HOME.
#   deb_test.sh CPACK CPACK_CONFIG VERSION APP_ID CLOSE_WINDOW_HELPER
source "$(dirname "$0")/../e2e/lib.sh"
CPACK=$1 CONFIG=$2 VERSION=$3 APP_ID=$4
CLOSE_WINDOW=$(realpath "$5")

"$CPACK" --config "$CONFIG" -G DEB -B "$E2E_TMP/pkg" >"$E2E_TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$E2E_TMP/cpack.log")"
deb="$E2E_TMP/pkg/gluttle_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$E2E_TMP/pkg" && ls -- *.deb 2>/dev/null)"

[ "$(dpkg-deb -f "$deb" Package)" = gluttle ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
# dpkg-shlibdeps finds the libraries the game links; the font is named by hand.
for want in 'libsdl2-2.0-0 (' 'libsdl2-ttf-2.0-0 (' 'libsdl2-mixer-2.0-0 (' 'libfontconfig1 (' \
  'libicu' 'libstdc++6 (' 'libc6 (' 'fonts-urw-base35 | fonts-liberation'; do
  [[ "$depends" == *"$want"* ]] || fail "Depends lacks '$want': $depends"
done

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/gluttle usr/libexec/gluttle/gluttle usr/share/applications/gluttle.desktop \
  usr/share/icons/hicolor/48x48/apps/gluttle.png usr/share/icons/hicolor/128x128/apps/gluttle.png \
  usr/share/icons/hicolor/256x256/apps/gluttle.png \
  usr/share/icons/hicolor/scalable/apps/gluttle.svg "usr/share/metainfo/$APP_ID.metainfo.xml" \
  usr/share/doc/gluttle/copyright; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
[ -x "$root/usr/bin/gluttle" ] && [ -x "$root/usr/libexec/gluttle/gluttle" ] ||
  fail "the launcher or the game is not executable"

# The unpacked launcher, as the desktop's menu would start it: from elsewhere, with only HOME.
home="$E2E_TMP/home"
mkdir "$home"
unset XDG_DATA_HOME
start_xvfb
start_game "$root/usr/bin/gluttle" HOME="$home"

# A desktop pairs the window with the entry by its class, and shows the icon the game set.
class=$(xprop -id "$WID" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/gluttle.desktop")
[ -n "$class" ] && [ "$class" = "$wanted" ] || fail "window class '$class', the entry says '$wanted'"
xprop -id "$WID" -notype 32c _NET_WM_ICON | grep -q '^_NET_WM_ICON = 128, 128,' ||
  fail "the window has no 128-pixel icon"

scores="$home/.local/share/gluttle/highscores.json"
lose_game Lin "$scores"
[ "$(cat "$scores")" = '[{"name": "LIN", "score": 0}]' ] || fail "the table holds: $(cat "$scores")"
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "a table in the folder the launcher started from"
close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "package deb: 1 passed, 0 failed"
