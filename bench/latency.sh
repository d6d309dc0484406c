#!/usr/bin/env bash
# How long the game takes from a key press to the first change of its window, measured from
# outside it (bench/key_latency.cpp: the key sent through XTest, the change seen through DAMAGE),
# for each game given, one after the other in one Xvfb, RUNS times over (a fresh Xvfb each run):
#   menu S          the menu's shake line turns on or off
#   menu Return     the name entry shows
#   name letter     a letter of the name shows; name BackSpace: it goes
#   play Left       the avatar, at rest where a game puts it, starts to move: only the changes
#                   round it count, since the chasers change the window every frame
#   end R           from the end screen back to the menu
# Each press falls a random time, up to a second, after the window's last change. Prints, for
# each case and build, the median, the 90th percentile and the worst in ms.
#   bench/latency.sh [BUILD_DIR [GAME...]]   (default: build; it needs bench/gluttle_key_latency
#                    and tests/close_window, and its gluttle unless other games are named)
# SAMPLES presses of S and as many of the name's keys, letters and BackSpace in turn (200), CYCLES
# games for each of Return, Left and R (12: each needs a game lost), RUNS (3); KEEP=DIR keeps
# every press's time there. A game spoilt on its way (an item under the avatar from the first
# frame opens an encounter, so the avatar cannot start) is started afresh, its times left out.

source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(realpath "${1:-build}")
shift || true
GAMES=()
for g in "${@:-$BUILD/gluttle}"; do GAMES+=("$(realpath "$g")"); done
LATENCY=$BUILD/bench/gluttle_key_latency
CLOSE_WINDOW=$BUILD/tests/close_window
for f in "$LATENCY" "$CLOSE_WINDOW" "${GAMES[@]}"; do
  [ -x "$f" ] || fail "$f is missing: build the game, the tests and the benchmarks first"
done
SAMPLES=${SAMPLES:-200} CYCLES=${CYCLES:-12} RUNS=${RUNS:-3}
TABLE=$E2E_TMP/run/highscores.json

# press OUT KEYS COUNT [OPTIONS...]: COUNT presses, their times appended to OUT.
press() {
  local out=$1 keys=$2 count=$3
  shift 3
  "$LATENCY" "$@" "$WID" "$keys" "$count" >>"$out" || fail "no answer to $keys"
}

# play_one_game OUT: from the name entry, a game begun, its first key timed, then lost.
play_one_game() {
  local _
  xdotool type --delay 30 'Ada'
  xdotool key Return
  wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
  # The avatar's cell, (9, 16), and the next on each side; a shorter still time and spread, so
  # that the chasers are still far.
  press "$1" Left 1 --region 244,472,112,80 --settle 200 --spread 300
  hurry_to_lose test -e "$TABLE"
}

# measure_build GAME OUT: every case on a fresh game, each press's key and time in OUT.
measure_build() {
  local cycle=0 named=0
  rm -rf "$E2E_TMP/run"
  start_game "$1"
  press "$2" s "$SAMPLES"
  while [ "$cycle" -lt "$CYCLES" ]; do
    press "$2" Return 1
    # An even count leaves the name empty again.
    [ "$named" -eq 1 ] || press "$2" a,BackSpace "$((SAMPLES / 2 * 2))"
    named=1
    # In a subshell, whose failure ends only this game; its times are then left out.
    if ! (play_one_game "$E2E_TMP/game-times") 2>"$E2E_TMP/game-failed"; then
      echo "  (a game spoilt: $(tail -n1 "$E2E_TMP/game-failed"); started afresh)" >&2
      kill "$GAME_PID" 2>/dev/null || true
      wait "$GAME_PID" 2>/dev/null || true
      GAME_PID=""
      rm -rf "$E2E_TMP/run" "$E2E_TMP/game-times"
      start_game "$1"
      continue
    fi
    cat "$E2E_TMP/game-times" >>"$2"
    rm -f "$TABLE" "$E2E_TMP/game-times"
    press "$2" r 1
    cycle=$((cycle + 1))
  done
  close_game
}

# summary OUT KEY: median, 90th percentile and worst of KEY's times in OUT, in ms.
summary() {
  awk -v k="$2" '$1 == k {print $2}' "$1" | sort -n | awk '{v[NR] = $1}
    END {if (NR == 0) {print "-"; exit}
         p90 = int(NR * 0.9); if (p90 < NR * 0.9) p90++
         printf "%.1f / %.1f / %.1f (%d)", v[int((NR + 1) / 2)], v[p90], v[NR], NR}'
}

[ -z "${KEEP:-}" ] || mkdir -p "$KEEP"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s %-36s %-10s %s\n' run game key "median / 90th / worst ms (presses)"
for run in $(seq "$RUNS"); do
  rm -f "$E2E_TMP/display"
  start_xvfb 1280x1024x24
  for i in "${!GAMES[@]}"; do
    out=$E2E_TMP/times-$run-$i
    : >"$out"
    measure_build "${GAMES[i]}" "$out"
    [ -z "${KEEP:-}" ] || cp "$out" "$KEEP/times-run$run-game$i"
    for key in s Return a BackSpace Left r; do
      printf '%-4s %-36s %-10s %s\n' "$run" "${GAMES[i]}" "$key" "$(summary "$out" "$key")"
    done
  done
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
done
