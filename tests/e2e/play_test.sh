#!/usr/bin/env bash
# A player's first game: menu, name, play, a resize, and closing the window.
#   play_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

start_xvfb
start_game "$GAME"

[ "$(xdotool getwindowname "$WID")" = "Gluttle: Vexilune" ] || fail "caption"
xdotool getwindowgeometry "$WID" | grep -q 'Geometry: 600x720' ||
  fail "window size: $(xdotool getwindowgeometry "$WID")"

# The menu hides the scene and takes no steering: Left there moves nothing.
shoot
expect_pixel 34 50 "$BLACK" "the menu hides the maze"
xdotool key Left Return
wait_for_pixel 34 50 "$FAINT_BLUE" "wall outline of cell (0, 0) through the name entry"
expect_pixel 300 512 "$FAINT_YELLOW" "avatar at its start cell through the name entry"

xdotool type --delay 30 'Ada7'
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
expect_pixel 300 512 "$YELLOW" "avatar at its start cell"
xdotool key Left

# Left runs along row 16 eating dots; the poison item of (3, 16) blinds, and the puzzle item of
# (2, 16) stops play with the avatar's top-left corner just inside that cell (maze x = 82).
wait_for_pixel 130 512 "$PUZZLE_YELLOW" "avatar stopped by the puzzle at cell (2, 16)"
# The poison item's shake runs for 25 frames, partly under the puzzle: let it settle.
settled() {
  [ "$(pixel 130 512)" = "$PUZZLE_YELLOW" ] && [ "$(pixel 300 512)" = "$PUZZLE_DARK_FLOOR" ] &&
    [ "$(pixel 142 512)" = "$PUZZLE_YELLOW" ] && [ "$(pixel 143 512)" = "$PUZZLE_FLOOR" ]
}
shoot_until settled
expect_pixel 130 512 "$PUZZLE_YELLOW" "avatar on (2, 16) when the shake is over"
expect_pixel 300 512 "$PUZZLE_DARK_FLOOR" "start cell left behind, out in the dark"
expect_pixel 142 512 "$PUZZLE_YELLOW" "the disc's right edge"
expect_pixel 143 512 "$PUZZLE_FLOOR" "beyond the disc, in the clear circle"

xdotool windowsize "$WID" 800 720
# Probes below the top row's outline, which spans the whole maze in either layout.
wait_for_pixel 134 60 "$PUZZLE_DARK_WALL" "left wall outline after widening to 800"
expect_pixel 34 60 "$PUZZLE_DARK_FLOOR" "old left wall position after widening"
expect_pixel 230 512 "$PUZZLE_YELLOW" "avatar re-centred with the maze"

# A window shrunk to a single pixel and back: the game goes on and draws at the new size.
xdotool windowsize "$WID" 1 1
sleep 0.3
xdotool windowsize "$WID" 600 720
wait_for_pixel 34 60 "$PUZZLE_DARK_WALL" "left wall outline back at 600 wide"
expect_pixel 130 512 "$PUZZLE_YELLOW" "avatar unmoved by the resizes"

close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "closing mid-game wrote a high score"
echo "e2e play: 1 passed, 0 failed"
