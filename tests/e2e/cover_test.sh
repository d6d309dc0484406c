#!/usr/bin/env bash
# Another window laid over the game in play and taken away again. With no compositor the X
# server keeps no copy of what it covered, and a frame presents only what changed, so the maze
# comes back only if the game presents its whole picture again on the exposure.
#   cover_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER COVER_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
COVER_WINDOW=$(realpath "$3")
# The cover's colour, which the game never draws.
MAGENTA=255,0,255

# shown_cover: how many pixels of the last screenshot show the cover's colour (none: empty).
shown_cover() {
  convert "$E2E_TMP/shot.png" -depth 8 -format %c histogram:info:- |
    sed -n "s/^ *\([0-9]*\): ($MAGENTA).*/\1/p"
}

start_xvfb
start_game "$GAME"
# Shaking moves the whole maze, so the game repaints all of it when a chaser touches the avatar;
# with the shake on, that alone would bring the picture back, exposure handled or not.
xdotool key s Return
xdotool type --delay 30 'Ada'
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
expect_pixel 34 50 "$BLUE" "wall outline of cell (0, 0) in play"

# The cover stays on the screen until its input ends.
mkfifo "$E2E_TMP/uncover"
"$COVER_WINDOW" "$WID" <"$E2E_TMP/uncover" >"$E2E_TMP/cover_at" &
COVER_PID=$!
exec {uncover}>"$E2E_TMP/uncover"
for _ in $(seq 100); do
  [ -s "$E2E_TMP/cover_at" ] && break
  sleep 0.1
done
read -r cover_x cover_y <"$E2E_TMP/cover_at" || fail "the cover window did not appear"
# The screen, not the game's window: what a player sees while the cover is there.
import -window root "$E2E_TMP/shot.png"
expect_pixel $((cover_x + 34)) $((cover_y + 50)) "$MAGENTA" \
  "the cover over the wall of cell (0, 0), on the screen"
hidden=$(shown_cover)
[ "${hidden:-0}" -eq $((600 * 720)) ] || fail "the cover hides ${hidden:-0} pixels, not the window"
exec {uncover}>&-
wait "$COVER_PID" || fail "the cover window helper failed"

wait_for_pixel 34 50 "$BLUE" "wall outline of cell (0, 0) after the cover went"
# The whole window was under the cover: all of it, not only what moved, must be shown again.
left=$(shown_cover)
[ "${left:-0}" -eq 0 ] || fail "$left pixels of the window still show the cover"

close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e cover: 1 passed, 0 failed"
