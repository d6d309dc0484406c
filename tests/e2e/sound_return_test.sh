#!/usr/bin/env bash
# Sound that comes back: the game plays to a PulseAudio server of the test's own, whose only sink
# is a null sink that the test records. The game starts before the server and opens its stream
# once the server is there; the tones reach it; the server is killed, and the game goes on
# answering keys, silent, with one line on stderr; the server starts again, the game opens a new
# stream by itself, and the tones reach the server again.
#   sound_return_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

PULSE_DIR="$E2E_TMP/pulse"
SOCKET="$PULSE_DIR/native"
PULSE_PID=""
RECORD_PID=""

stop_all() {
  if [ -n "$RECORD_PID" ]; then kill "$RECORD_PID" 2>/dev/null || true; fi
  if [ -n "$PULSE_PID" ]; then kill "$PULSE_PID" 2>/dev/null || true; fi
  cleanup
}
trap stop_all EXIT

# start_pulse: a server with no configuration but a null sink in the game's own format, and
# a socket at a known place that the game and the recorder are pointed at. An address given
# outright keeps libpulse from starting a server of its own.
start_pulse() {
  HOME="$PULSE_DIR" PULSE_RUNTIME_PATH="$PULSE_DIR/run" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=game format=s16le rate=22050 channels=1" \
    -L "module-native-protocol-unix socket=$SOCKET auth-anonymous=1" \
    >>"$PULSE_DIR/server.log" 2>&1 &
  PULSE_PID=$!
  for _ in $(seq 100); do
    pactl --server="unix:$SOCKET" info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the sound server did not start: $(tail -n 3 "$PULSE_DIR/server.log" | tr '\n' ' ')"
}

stop_pulse() {
  kill -9 "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null || true
  PULSE_PID=""
  wait "$RECORD_PID" 2>/dev/null || true
  RECORD_PID=""
}

# wait_for_stream WHAT: waits until the game's stream plays into the sink.
wait_for_stream() {
  for _ in $(seq 150); do
    [ "$(pactl --server="unix:$SOCKET" list short sink-inputs 2>/dev/null | wc -l)" -ge 1 ] &&
      return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game ended"
    sleep 0.1
  done
  fail "$1: the game opened no stream"
}

# record FILE: what the sink plays, in the game's own format, from the moment the first samples
# (the game's silence) arrive.
record() {
  parec --server="unix:$SOCKET" -d game.monitor --raw --format=s16le --rate=22050 --channels=1 \
    >"$1" 2>>"$PULSE_DIR/record.log" &
  RECORD_PID=$!
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "nothing recorded from the sink"
}

# The dot tone is a square wave of +-6553 at 22050 Hz; the sink passes it through unchanged.
samples() { od -An -v -td2 -w2 "$1" | awk -v v="$2" '$1 == v { n++ } END { print n + 0 }'; }

# wait_for_dot_tone FILE WHAT: waits for the samples of a dot tone, both signs, in the recording.
wait_for_dot_tone() {
  for _ in $(seq 100); do
    [ "$(samples "$1" 6553)" -ge 300 ] && [ "$(samples "$1" -6553)" -ge 300 ] && return 0
    sleep 0.1
  done
  fail "$2: $(samples "$1" 6553) samples of +6553 and $(samples "$1" -6553) of -6553 recorded"
}

mkdir -m 700 "$PULSE_DIR"
start_xvfb
start_game "$GAME" SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$SOCKET" HOME="$PULSE_DIR"
start_pulse
wait_for_stream "with the server started after the game"
record "$E2E_TMP/before.raw"

# Left one cell and up the column: dots at (8, 16), (8, 15) and (8, 14). Both keys set the one
# wanted direction and the later wins, so Left needs a frame of its own to set the avatar off;
# Up then waits for the crossing of column 8, 14 frames later.
xdotool key Return
xdotool type --delay 30 'Ada'
xdotool key Return Left
sleep 0.05
xdotool key Up
wait_for_pixel 272 456 "$YELLOW" "avatar stopped at cell (8, 14)"
wait_for_dot_tone "$E2E_TMP/before.raw" "the dot tones before the server went away"
echo "before: $(samples "$E2E_TMP/before.raw" 6553) samples of +6553 recorded"

stop_pulse
# Left along row 14 to its end, silently: the game still answers keys.
xdotool key Left
wait_for_pixel 76 456 "$YELLOW" "avatar at cell (1, 14) after the server went away"

start_pulse
wait_for_stream "after the server came back"
record "$E2E_TMP/after.raw"
# Down: the dot of (1, 15), then the reward item of (1, 16).
xdotool key Down
wait_for_dot_tone "$E2E_TMP/after.raw" "the dot tone after the server came back"
echo "after: $(samples "$E2E_TMP/after.raw" 6553) samples of +6553 recorded"
close_game

lines=$(grep -c . "$E2E_TMP/stderr" || true)
[ "$lines" -le 1 ] || fail "$lines lines on stderr, expected at most one"
[ "$lines" -eq 0 ] || grep -q '^gluttle: the sound output went away' "$E2E_TMP/stderr" ||
  fail "stderr holds: $(cat "$E2E_TMP/stderr")"
echo "e2e sound return: 1 passed, 0 failed"
