#!/usr/bin/env bash
# On an X screen of depth 30, which the plain shared-memory path cannot show: the game says so
# in one line, shows the window through SDL's default path, and takes keys and typed text there.
#   depth30_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

# Ten bits a channel, read back at eight, make the game's black (10, 10, 15) 9, 9, 14 here; the
# texts are found as pixels that are not the background.
BLACK=9,9,14
start_xvfb 1280x1024x30
# SDL's default path draws through Mesa's GL driver, which SDL unloads at exit: what the driver's
# globals still held then looks lost to LeakSanitizer, in a module it can no longer name (so no
# suppression can say whose it is). Loaded from the start, the driver stays until the end.
preload=()
glx=$(ldconfig -p | sed -n 's/.*libGLX_mesa\.so\.0 .* => //p' | head -n1)
if [ -n "$glx" ] && [ -e "$(dirname "$glx")/dri/swrast_dri.so" ]; then
  preload=("LD_PRELOAD=$glx $(dirname "$glx")/dri/swrast_dri.so")
fi
start_game "$GAME" "${preload[@]}"

shoot_until [ "$(lit 0 230 600 40)" -gt 100 ]
[ "$(lit 0 230 600 40)" -gt 100 ] || fail "the menu's title is not shown"
[ "$(grep -c '^gluttle:' "$E2E_TMP/stderr")" -eq 1 ] || fail "expected one line of ours on stderr"
grep -q "^gluttle: .*SDL's default path" "$E2E_TMP/stderr" || fail "no line saying which path shows the window"

# The name entry: its line grows with the letters typed (text events).
xdotool key Return
shoot_until [ "$(lit 0 290 600 40)" -gt 100 ]
[ "$(lit 0 290 600 40)" -gt 100 ] || fail "the name entry's title is not shown"
# White is white at any depth.
before=$(count "$WHITE" 0 350 600 25)
xdotool type --delay 50 "zoe"
shoot_until [ "$(count "$WHITE" 0 350 600 25)" -gt "$((before + 20))" ]
[ "$(count "$WHITE" 0 350 600 25)" -gt "$((before + 20))" ] || fail "the typed name does not show"

close_game
echo "e2e depth30: 1 passed, 0 failed"
