#!/usr/bin/env bash
# The dot tone, heard the way SDL's disk driver hears it: the mixed output written to a file.
#   sound_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
AUDIO="$E2E_TMP/audio.raw"

start_xvfb
start_game "$GAME" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"

xdotool key Return
xdotool type --delay 30 'Ada'
xdotool key Return Left
# Left along row 16: five dots, the poison item of (3, 16), then the puzzle item of (2, 16).
wait_for_pixel 130 512 "$PUZZLE_YELLOW" "avatar stopped by the puzzle at cell (2, 16)"

# The output is 22050 Hz, signed 16-bit, mono; each tone is a square wave of its own amplitude:
# the dot tone +-6553, the puzzle tone +-9830, the poison tone +-13106. The last two overlap, and
# where they do the mixer adds them.
samples() { od -An -v -td2 -w2 "$AUDIO" | awk -v v="$1" '$1 == v { n++ } END { print n + 0 }'; }
# The driver writes as it plays: the last tone, the puzzle's, must be out before the window closes.
for _ in $(seq 100); do
  [ -s "$AUDIO" ] && [ "$(samples -9830)" -ge 400 ] && break
  sleep 0.1
done
close_game

[ -s "$AUDIO" ] || fail "no audio was written"
for tone in "dot 6553 2500" "puzzle 9830 400" "poison 13106 1500"; do
  read -r name amplitude least <<<"$tone"
  high=$(samples "$amplitude")
  low=$(samples "-$amplitude")
  echo "$name tone: $high samples of +$amplitude, $low of -$amplitude"
  [ "$high" -ge "$least" ] && [ "$low" -ge "$least" ] || fail "the $name tone is missing"
done
[ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
echo "e2e sound: 1 passed, 0 failed"
