#!/usr/bin/env bash
# What `cmake --install` puts into a fresh prefix: exactly the expected files, all listed in the
# install manifest; a desktop entry, which starts the launcher by its full path, and AppStream
# metadata that their validators accept; and icons of the right sizes that show the game's
# picture, the scalable one included.
#   install_test.sh BUILD_DIR VERSION APP_ID
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/icon_probes.sh"
BUILD=$1 VERSION=$2 APP_ID=$3
PREFIX="$E2E_TMP/some prefix"

cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

expected="bin/gluttle
libexec/gluttle/gluttle
share/applications/gluttle.desktop
share/doc/gluttle/CHANGELOG.md
share/doc/gluttle/README.md
share/doc/gluttle/changelog.gz
share/doc/gluttle/copyright
share/icons/hicolor/128x128/apps/gluttle.png
share/icons/hicolor/256x256/apps/gluttle.png
share/icons/hicolor/48x48/apps/gluttle.png
share/icons/hicolor/scalable/apps/gluttle.svg
share/man/man6/gluttle.6.gz
share/metainfo/$APP_ID.metainfo.xml"
got=$(cd "$PREFIX" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$got" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "installed files differ:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$got"))"
[ -x "$PREFIX/bin/gluttle" ] && [ -x "$PREFIX/libexec/gluttle/gluttle" ] ||
  fail "the launcher or the game is not executable"
# The manifest is what an uninstall removes.
manifest=$(LC_ALL=C sort "$BUILD/install_manifest.txt")
[ "$manifest" = "$(sed "s|^|$PREFIX/|" <<<"$got")" ] || fail "the install manifest differs:
$(diff <(sed "s|^|$PREFIX/|" <<<"$got") <(echo "$manifest"))"

desktop="$PREFIX/share/applications/gluttle.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
# A path with a space goes in double quotes in Exec, not in TryExec.
grep -qx "Exec=\"$PREFIX/bin/gluttle\"" "$desktop" &&
  grep -qx "TryExec=$PREFIX/bin/gluttle" "$desktop" ||
  fail "the entry does not start the launcher: $(grep Exec= "$desktop")"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the entry's categories"
# SDL names the window's class after the executable file.
grep -qx "StartupWMClass=$(basename "$PREFIX/libexec/gluttle/gluttle")" "$desktop" ||
  fail "StartupWMClass does not name the game's executable"

metainfo="$PREFIX/share/metainfo/$APP_ID.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$PREFIX" 2>&1) || fail "appstreamcli validate-tree: $out"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "no release entry for $VERSION"
grep -q '<launchable type="desktop-id">gluttle.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not name the desktop entry"

for size in 48 128 256; do
  png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/gluttle.png"
  [ "$(identify -format '%m %w %h' "$png")" = "PNG $size $size" ] ||
    fail "the $size-pixel icon is $(identify -format '%m %w %h' "$png")"
  probe_icon "$png" "$size"
done
# The scalable icon, drawn by the SVG renderer desktops use, shows the same picture.
svg="$PREFIX/share/icons/hicolor/scalable/apps/gluttle.svg"
for size in 64 256; do
  rsvg-convert -w "$size" -h "$size" -o "$E2E_TMP/svg-$size.png" "$svg" ||
    fail "rsvg-convert cannot draw the scalable icon"
  probe_icon "$E2E_TMP/svg-$size.png" "$size"
done
echo "package install: 1 passed, 0 failed"
