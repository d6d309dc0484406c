#!/usr/bin/env bash
# A whole lost game: the player runs at the chasers until they take all three lives. Another
# program holds the table's lock meanwhile, so the result waits for it: R goes back to the menu,
# and closing the window then takes it away at once while the result is still being entered. It
# lands once the lock is free, and the menu of the next start lists it.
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

# -o: the lock stays with flock itself, which lets go when its command ends. The command keeps no
# pipe of the test's open, so that one left behind cannot hold the test's end up.
mkdir -p "$E2E_TMP/run"
flock -o "$E2E_TMP/run" sleep 300 </dev/null >/dev/null 2>&1 &
LOCK_PID=$!
release_lock() { pkill -P "$LOCK_PID" sleep || true; }
trap 'release_lock; cleanup' EXIT
xdotool key Return
xdotool type --delay 30 Ada
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"

# When the game ends, its result waits for the folder's lock, holding the folder open meanwhile
# (for up to a minute; after that it would not be stored). The player runs at the chasers.
waiting_for_lock() { holds_folder "$GAME_PID" "$E2E_TMP/run"; }
hurry_to_lose waiting_for_lock
shoot
# "GAME OVER" in the middle of the window, in red.
[ "$(count "$RED" 150 340 300 30)" -gt 20 ] || fail "no red heading at y = 340"
xdotool key r
wait_for_pixel 34 50 "$BLACK" "back in the menu"

"$CLOSE_WINDOW" "$WID"
window_gone "the window stayed on the screen while the result waited for the lock"
[ ! -e "$SCORES" ] || fail "the result was entered before the window closed, so the test shows nothing"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended without entering its result"
release_lock
for _ in $(seq 150); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after closing the window with a result pending"
expected="[{\"name\": \"ADA\", \"score\": $LOSE_SCORE}]"
[ "$(cat "$SCORES")" = "$expected" ] || fail "highscores.json holds: $(cat "$SCORES")"
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"

start_game "$GAME"
shoot
[ "$(lit 0 462 600 26)" -gt 20 ] || fail "the menu does not list the stored result"
close_game
[ "$(cat "$SCORES")" = "$expected" ] || fail "the table changed after the game"
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e gameover: 2 passed, 0 failed"
