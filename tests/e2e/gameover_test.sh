#!/usr/bin/env bash
# A whole lost game: the player stands still until the chasers take all three lives; the result
# is stored, and the menu lists it after R.
#   gameover_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
SCORES="$E2E_TMP/run/highscores.json"

start_xvfb
start_game "$GAME"
shoot
# The first high-score line's band, at y = 465 in a 720-high window.
[ "$(lit 0 462 600 26)" -eq 0 ] || fail "an empty table lists something"

lose_game Ada "$SCORES"
expected='[{"name": "ADA", "score": 0}]'
[ "$(cat "$SCORES")" = "$expected" ] || fail "highscores.json holds: $(cat "$SCORES")"
sleep 0.3
shoot
# "GAME OVER" in the middle of the window, in red.
[ "$(count "$RED" 150 340 300 30)" -gt 20 ] || fail "no red heading at y = 340"

xdotool key r
sleep 0.3
shoot
expect_pixel 34 50 "$BLACK" "back in the menu"
[ "$(lit 0 462 600 26)" -gt 20 ] || fail "the menu does not list the stored result"

close_game
[ "$(cat "$SCORES")" = "$expected" ] || fail "the table changed after the game"
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e gameover: 1 passed, 0 failed"
