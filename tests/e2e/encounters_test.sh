#!/usr/bin/env bash
# From the start, Left: the poison item of (3, 16) blinds, then the puzzle item of (2, 16) opens
# the word puzzle over the darkness.
#   encounters_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

start_xvfb
start_game "$GAME"
xdotool key Return
xdotool type --delay 30 'Ada'
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
xdotool key Left

# A wall far from the avatar: darkened, then dimmed by the puzzle's layer.
wait_for_pixel 34 60 "$PUZZLE_DARK_WALL" "wall under the darkness and the puzzle's layer"
[ "$(count "$GREEN" 0 300 600 30)" -gt 30 ] || fail "no green puzzle heading at y = 300"
[ "$(count "$YELLOW" 0 380 600 30)" -gt 30 ] || fail "no yellow word line at y = 380"

# Letters go into the guess, not the steering: the word line grows and the avatar stays put.
shoot
before=$(count "$YELLOW" 0 380 600 30)
xdotool type --delay 30 'dddd'
guess_grew() { [ "$(count "$YELLOW" 0 380 600 30)" -gt "$before" ]; }
shoot_until guess_grew
[ "$(count "$GREEN" 0 300 600 30)" -gt 30 ] || fail "a wrong guess closed the puzzle"
[ "$(count "$YELLOW" 0 380 600 30)" -gt "$before" ] || fail "the guess did not grow"
expect_pixel 130 512 "$PUZZLE_YELLOW" "the avatar still on (2, 16)"

close_game
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e encounters: 1 passed, 0 failed"
