#!/usr/bin/env bash
# A lost game's result outlives the end of the process, however it ends: a hang-up, SIGTERM, or
# the X server going away. Each ending gets its own X server and game, all four at once, on a
# slow disk (every fsync delayed 300 ms by strace). Another program holds the table's lock when
# the game ends, so the result is still waiting for it; the ending comes at a random moment
# between half a second before and 0.8 s after the lock is let go, inside the slowed write or
# before it, and once more for the X server's end, 12 s before the lock is let go
# (display_held, its result entered as "held"). Then the result must be in the table, with the
# exit status and the stderr lines the manual page promises.
#   ending_test.sh GLUTTLE_BINARY
set -euo pipefail
GAME=$(realpath "$1")
HERE=$(dirname "$(realpath "$0")")

# ending KIND NAME: one game ended by KIND (hangup, term, display or display_held); prints one
# line.
ending() {
  local kind=$1 name=$2
  source "$HERE/lib.sh"
  local run="$E2E_TMP/run"
  mkdir -p "$run"
  start_xvfb
  # -o: the lock stays with flock itself, which lets go when its command ends.
  flock -o "$run" sleep 300 </dev/null >/dev/null 2>&1 &
  LOCK_PID=$!
  release_lock() { pkill -P "$LOCK_PID" sleep || true; }
  trap 'release_lock; cleanup' EXIT
  start_game "$GAME" strace -f --seccomp-bpf -qq -o /dev/null -e trace=fsync \
    -e inject=fsync:delay_enter=300000
  local game
  game=$(pgrep -P "$GAME_PID" -x gluttle) || fail "$kind: no game under strace"
  xdotool key Return
  xdotool type --delay 30 "$name"
  xdotool key Return
  wait_for_pixel 104 92 "$WHITE" "$kind: dot of cell (2, 1) in play"

  # The game over hands the result to the writer, which holds the folder open while it waits
  # for the lock. The player runs at the chasers.
  local run_dir
  run_dir=$(realpath "$run")
  waiting() { ls -l /proc/"$game"/fd 2>/dev/null | grep -qF -- "-> $run_dir"; }
  hurry_to_lose waiting

  local offset_ms=$((RANDOM % 1300 - 500)) when
  end_it() {
    case "$kind" in
      hangup) kill -HUP "$game" ;;
      term) kill -TERM "$game" ;;
      display | display_held) kill "$XVFB_PID" ;;
    esac
  }
  if [ "$kind" = display_held ]; then
    # The other game goes on holding the lock past the display's end, longer than any bound
    # short of the lock's own wait: the game waits for it rather than ending without its result.
    end_it
    sleep 12
    kill -0 "$game" 2>/dev/null ||
      fail "$kind: the game ended while another held the lock, 12 s after the display went"
    release_lock
    when="12 s before the lock was let go"
  elif [ "$offset_ms" -lt 0 ]; then
    end_it
    sleep "$(printf '0.%03d' $((-offset_ms)))"
    release_lock
    when="$((-offset_ms)) ms before the lock was let go"
  else
    release_lock
    sleep "$(printf '0.%03d' "$offset_ms")"
    end_it
    when="$offset_ms ms after the lock was let go"
  fi
  game_ended "$kind ($when): the game did not end within 30 s" 300
  local status=$GAME_STATUS
  local expected_status=0 expected_stderr=""
  if [ "$kind" = display ] || [ "$kind" = display_held ]; then
    XVFB_PID=""
    expected_status=1
    expected_stderr="gluttle: the display went away, so the game ends"
  fi
  local table
  table=$(cat "$run/highscores.json" 2>/dev/null || echo "no table")
  [ "$table" = "[{\"name\": \"${name^^}\", \"score\": $LOSE_SCORE}]" ] ||
    fail "$kind ($when): the result was lost; highscores.json holds: $table"
  [ "$status" -eq "$expected_status" ] ||
    fail "$kind ($when): exit status $status, expected $expected_status"
  [ "$(cat "$E2E_TMP/stderr")" = "$expected_stderr" ] ||
    fail "$kind ($when): stderr was not '$expected_stderr'"
  echo "e2e ending $kind: the result was stored, the $kind $when, exit status $status"
}

kinds=(${GLUTTLE_ENDINGS:-hangup term display display_held})
pids=()
for kind in "${kinds[@]}"; do
  (ending "$kind" "${kind#display_}") &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
echo "e2e ending: $((${#kinds[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
