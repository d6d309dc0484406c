#!/usr/bin/env bash
# The Debian package as a player gets it: CPack makes it, Debian's checker finds nothing to warn
# about, it holds the game, the launcher in /usr/games, the desktop entry, the icons, the
# metadata, the manual page and the changelog, depends on the libraries and a Courier font,
# recommends faces for other scripts and a plugin that draws the window's title bar on Wayland,
# and unpacked into a scratch root it runs: the window opens with its class and icon, and a
# finished game's result lands in the data directory under HOME.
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
# On Wayland the window's title bar, and so its close button, comes from a libdecor plugin, which
# libdecor itself only recommends.
recommends=$(dpkg-deb -f "$deb" Recommends)
for want in 'fonts-dejavu-core' 'fonts-noto-core' 'libdecor-0-plugin-1-cairo | libdecor-0-plugin-1'; do
  [[ "$recommends" == *"$want"* ]] || fail "Recommends lacks '$want': $recommends"
done

# Debian's checker finds no error and no warning, nor a program that lacks the hardening or
# keeps sections a package strips (notes of its own); it exits with 2 on an error or a warning,
# with another status when it could not check.
status=0
lintian --fail-on error,warning -EvIL +pedantic "$deb" >"$E2E_TMP/lintian.log" 2>&1 || status=$?
findings=$(grep -E '^[EW]: |^I: .* (hardening-|binary-has-unneeded-section)' \
  "$E2E_TMP/lintian.log") && fail "lintian reports:
$findings"
[ "$status" -eq 0 ] || fail "lintian exited with $status: $(tail -n 20 "$E2E_TMP/lintian.log")"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
for f in usr/games/gluttle usr/libexec/gluttle/gluttle usr/share/applications/gluttle.desktop \
  usr/share/icons/hicolor/48x48/apps/gluttle.png usr/share/icons/hicolor/128x128/apps/gluttle.png \
  usr/share/icons/hicolor/256x256/apps/gluttle.png \
  usr/share/icons/hicolor/scalable/apps/gluttle.svg "usr/share/metainfo/$APP_ID.metainfo.xml" \
  usr/share/doc/gluttle/copyright usr/share/doc/gluttle/changelog.gz \
  usr/share/man/man6/gluttle.6.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
[ -x "$root/usr/games/gluttle" ] && [ -x "$root/usr/libexec/gluttle/gluttle" ] ||
  fail "the launcher or the game is not executable"
[ ! -e "$root/usr/bin" ] || fail "the package has /usr/bin: $(ls -A "$root/usr/bin")"
# The menu starts the launcher by its full path: root's PATH, for one, lacks /usr/games.
for key in Exec TryExec; do
  grep -qx "$key=/usr/games/gluttle" "$root/usr/share/applications/gluttle.desktop" ||
    fail "the desktop entry's $key: $(grep "^$key=" "$root/usr/share/applications/gluttle.desktop")"
done

# `man gluttle` finds the page, which renders without a warning and names this version.
page=$(MANPATH="$root/usr/share/man" man -w gluttle 2>&1) || fail "man -w gluttle: $page"
[ "$page" = "$root/usr/share/man/man6/gluttle.6.gz" ] || fail "man -w gluttle finds $page"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$E2E_TMP/man.txt") ||
  fail "man cannot render the page: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"
grep -q "^gluttle $VERSION " "$E2E_TMP/man.txt" ||
  fail "the manual page's footer: $(tail -n 1 "$E2E_TMP/man.txt")"
# The changelog, as Debian's tools read it, starts with this version.
got=$(zcat "$root/usr/share/doc/gluttle/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
  fail "dpkg-parsechangelog cannot read the changelog"
[ "$got" = "$VERSION" ] || fail "the changelog's latest entry is $got"

# The installed launcher names the package's version.
version_line=$("$root/usr/games/gluttle" --version) || fail "gluttle --version failed"
[ "$version_line" = "gluttle $VERSION" ] || fail "gluttle --version prints: $version_line"

# The unpacked launcher, as the desktop's menu would start it: from elsewhere, with only HOME.
home="$E2E_TMP/home"
mkdir "$home"
unset XDG_DATA_HOME
start_xvfb
start_game "$root/usr/games/gluttle" HOME="$home"

# A desktop pairs the window with the entry by its class, and shows the icon the game set.
class=$(xprop -id "$WID" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/gluttle.desktop")
[ -n "$class" ] && [ "$class" = "$wanted" ] || fail "window class '$class', the entry says '$wanted'"
xprop -id "$WID" -notype 32c _NET_WM_ICON | grep -q '^_NET_WM_ICON = 128, 128,' ||
  fail "the window has no 128-pixel icon"

scores="$home/.local/share/gluttle/highscores.json"
lose_game Lin "$scores"
[ "$(cat "$scores")" = "[{\"name\": \"LIN\", \"score\": $LOSE_SCORE}]" ] || fail "the table holds: $(cat "$scores")"
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "a table in the folder the launcher started from"
close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "package deb: 1 passed, 0 failed"
