#!/usr/bin/env bash
# The menu runs no frame while nothing changes, yet what changes outside it still shows or acts
# at once: another game's result is listed as soon as that game has written it, no key pressed;
# and SIGTERM and SIGHUP end the game there, which they do only when the main thread, asleep in
# SDL's wait, takes them: every other thread of the game blocks them.
#   still_menu_test.sh GLUTTLE_BINARY ENTER_RESULT CLOSE_WINDOW
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
ENTER=$(realpath "$2")
CLOSE_WINDOW=$(realpath "$3")
start_xvfb

# The table's first row, under "--- HIGH SCORES ---" in a window of 600 by 720.
ROW=(100 458 400 34)
start_game "$GAME"
[ "$(count "$WHITE" "${ROW[@]}")" -eq 0 ] || fail "the menu lists a result before any was entered"
# Long past the menu's first frames, after which it waits for an event.
sleep 1
"$ENTER" "$E2E_TMP/run" OTHER 4321 || fail "the other game could not store its result"
shoot_until test "$(count "$WHITE" "${ROW[@]}")" -gt 20
[ "$(count "$WHITE" "${ROW[@]}")" -gt 20 ] ||
  fail "the still menu does not list the result another game wrote"
cp "$E2E_TMP/shot.png" "$E2E_TMP/listed.png"
close_game

# blocks_quit_signals TID: whether that thread of the game blocks SIGHUP (1), SIGINT (2) and
# SIGTERM (15).
blocks_quit_signals() {
  local mask
  mask=$(awk '/^SigBlk:/ { print $2 }' "/proc/$GAME_PID/task/$1/status")
  (((16#$mask >> 0 & 1) && (16#$mask >> 1 & 1) && (16#$mask >> 14 & 1)))
}

for signal in TERM HUP; do
  start_game "$GAME"
  threads=0
  for task in /proc/"$GAME_PID"/task/*; do
    tid=${task##*/}
    [ "$tid" = "$GAME_PID" ] && continue
    threads=$((threads + 1))
    blocks_quit_signals "$tid" ||
      fail "thread $tid ($(cat "$task/comm")) may take the signals meant to end the game"
  done
  [ "$threads" -gt 0 ] || fail "the game runs no thread but its main one"
  sleep 1
  kill -"$signal" "$GAME_PID"
  game_ended "SIG$signal did not end the game in its still menu"
  [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after SIG$signal"
  echo "SIG$signal: ended, status 0; $threads other threads block the quit signals"
done
echo "e2e still_menu: 3 passed, 0 failed"
