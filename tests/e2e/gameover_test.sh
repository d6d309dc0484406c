#!/usr/bin/env bash
# A whole lost game: the player stands still until the chasers take all three lives; the result
# is stored, and the menu lists it after R. Then a second game is lost while another program
# holds the table's lock: closing the window takes it away at once, and the result still lands.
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

[ "$(cat "$SCORES")" = "$expected" ] || fail "the table changed after the game"

flock -o "$E2E_TMP/run" sleep 120 &
LOCK_PID=$!
xdotool key Return
xdotool type --delay 30 Bo
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in the second game"
# When the game ends, the result waits for the folder's lock, which the game holds open meanwhile
# (for up to 10 s before it enters the result without it).
run_dir=$(realpath "$E2E_TMP/run")
waiting_for_lock() {
  local fd
  for fd in /proc/"$GAME_PID"/fd/*; do
    [ "$(readlink "$fd")" = "$run_dir" ] && return 0
  done
  return 1
}
for _ in $(seq 2400); do
  waiting_for_lock && break
  sleep 0.1
done
waiting_for_lock || fail "the second game did not end within 240 s"
"$CLOSE_WINDOW" "$WID"
for _ in $(seq 30); do
  xdotool search --name '^Gluttle: Vexilune$' >/dev/null 2>&1 || break
  sleep 0.1
done
! xdotool search --name '^Gluttle: Vexilune$' >/dev/null 2>&1 ||
  fail "the window stayed on the screen while the result waited for the lock"
! grep -q BO "$SCORES" || fail "the result was entered before the window closed, so the test shows nothing"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended without entering its result"
kill "$LOCK_PID"
for _ in $(seq 150); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after closing the window with a result pending"
expected='[{"name": "ADA", "score": 0}, {"name": "BO", "score": 0}]'
[ "$(cat "$SCORES")" = "$expected" ] || fail "after closing, highscores.json holds: $(cat "$SCORES")"
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e gameover: 2 passed, 0 failed"
