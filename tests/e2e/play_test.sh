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

# Left runs along row 16 to the wall of column 0 and stops on cell (1, 16).
wait_for_pixel 76 512 "$YELLOW" "avatar stopped at cell (1, 16)"
expect_pixel 300 512 "$BLACK" "start cell left behind"
sleep 0.5
shoot
expect_pixel 76 512 "$YELLOW" "avatar still on cell (1, 16)"
expect_pixel 88 512 "$YELLOW" "avatar exactly on the cell: the disc's right edge"
expect_pixel 89 512 "$BLACK" "avatar exactly on the cell: beyond the disc"

xdotool windowsize "$WID" 800 720
# Probes below the top row's outline, which spans the whole maze in either layout.
wait_for_pixel 134 60 "$BLUE" "left wall outline after widening to 800"
expect_pixel 34 60 "$BLACK" "old left wall position after widening"
expect_pixel 176 512 "$YELLOW" "avatar re-centred with the maze"

# A window shrunk to a single pixel and back: the game goes on and draws at the new size.
xdotool windowsize "$WID" 1 1
sleep 0.3
xdotool windowsize "$WID" 600 720
wait_for_pixel 34 60 "$BLUE" "left wall outline back at 600 wide"
expect_pixel 76 512 "$YELLOW" "avatar unmoved by the resizes"

close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "closing mid-game wrote a high score"
echo "e2e play: 1 passed, 0 failed"
