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
# Left runs along row 16 eating the dots of columns 8 to 4, then stops at the wall of column 0.
wait_for_pixel 76 512 "$YELLOW" "avatar stopped at cell (1, 16)"
sleep 0.5
close_game

# The output is 22050 Hz, signed 16-bit, mono: the dot tone's square wave is +-6553, and nothing
# louder plays while only dots are eaten.
[ -s "$AUDIO" ] || fail "no audio was written"
read -r high low louder < <(od -An -v -td2 -w2 "$AUDIO" | awk '
  $1 == 6553 { high++ } $1 == -6553 { low++ } ($1 > 6553 || $1 < -6553) { louder++ }
  END { print high + 0, low + 0, louder + 0 }')
# Five dots of 1323 samples, about half of them on each side of zero.
[ "$high" -ge 2500 ] || fail "only $high samples of +6553"
[ "$low" -ge 2500 ] || fail "only $low samples of -6553"
[ "$louder" -eq 0 ] || fail "$louder samples louder than the dot tone"
# SDL itself announces the disk driver on stderr; the game has nothing to say.
grep -q '^gluttle:' "$E2E_TMP/stderr" && fail "the game wrote to stderr"
echo "dot tone: $high samples of +6553, $low of -6553"
echo "e2e sound: 1 passed, 0 failed"
