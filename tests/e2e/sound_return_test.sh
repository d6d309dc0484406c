#!/usr/bin/env bash
# Sound that comes back, and a close that never waits for it, against sound servers of the test's
# own: PulseAudio, or PipeWire with its PulseAudio server and WirePlumber, each with one null sink
# in the game's format that the test records, in a runtime folder and a session bus of their own.
#   sound_return_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER SERVER FOUND STOP DRIVER WHEN [END]
# SERVER  pulse | pipewire
# FOUND   runtime (the player's XDG_RUNTIME_DIR, as a desktop sets it) | named (PULSE_SERVER)
# STOP    term | kill: how the server is stopped and then started again;
#         hang: it is stopped with SIGSTOP, and the window is closed while it hangs
# DRIVER  sdl (SDL's own choice) | pulseaudio | pipewire | alsa (ALSA's default routed to the
#         server by its pulse plugin)
# WHEN    menu | puzzle (a word puzzle open, so no tone is asked across the restart) | play (dots
#         eaten before and after, the game steered while the server is away) | gameover (the
#         game over screen, after a game lost at the chasers; with hang, its result waits for
#         the table's lock, which the test holds, while the window is closed) | start (hang only:
#         stopped before the game starts) | display (hang only: stopped before the game starts,
#         and the X server ends while the game still tries to open the output)
# END     (hang only) close (the window's close button) | term (SIGTERM) | hup (SIGHUP, a
#         terminal's or a session's end)

source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
SERVER=$3 FOUND=$4 STOP=$5 DRIVER=$6 WHEN=$7 END=${8:-close}
CASE="$SERVER $FOUND $STOP $DRIVER $WHEN${8:+ $8}"

HOME_DIR="$E2E_TMP/home"
RUNTIME="$E2E_TMP/runtime"
SOCKET="$RUNTIME/pulse/native"
SERVER_PIDS=()
BUS_PID=""
RECORD_PID=""
mkdir -m 700 "$HOME_DIR" "$RUNTIME"
mkdir -p "$HOME_DIR/.config/pulse"
# libpulse would start a server of its own when it finds none.
echo "autospawn = no" >"$HOME_DIR/.config/pulse/client.conf"
export HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$HOME_DIR/.config"
unset PULSE_SERVER PULSE_RUNTIME_PATH
# What the game uses to find the server, and the driver asked for.
game_env=()
[ "$FOUND" = named ] && game_env+=(PULSE_SERVER="unix:$SOCKET")
case "$DRIVER" in
  sdl) game_env+=(SDL_AUDIODRIVER=) ;; # empty: SDL picks, as when it is not set
  *) game_env+=(SDL_AUDIODRIVER="$DRIVER") ;;
esac
if [ "$DRIVER" = alsa ]; then
  printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$HOME_DIR/.asoundrc"
fi

LOCK_PID=""
stop_all() {
  if [ -n "$LOCK_PID" ]; then pkill -P "$LOCK_PID" sleep || true; fi
  if [ -n "$RECORD_PID" ]; then kill "$RECORD_PID" 2>/dev/null || true; fi
  for pid in "${SERVER_PIDS[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done
  for pid in "${SERVER_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  if [ -n "$BUS_PID" ]; then kill "$BUS_PID" 2>/dev/null || true; fi
  cleanup
}
trap stop_all EXIT

# The session bus that WirePlumber and pipewire-pulse look for, as a desktop session has.
start_bus() {
  dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$E2E_TMP/bus" 4>"$E2E_TMP/bus.pid"
  BUS_PID=$(cat "$E2E_TMP/bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$(cat "$E2E_TMP/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

write_pipewire_config() {
  mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
  cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/game.conf" <<'CONF'
context.properties = { default.clock.rate = 22050 default.clock.allowed-rates = [ 22050 ] }
context.objects = [
  { factory = adapter args = { factory.name = support.null-audio-sink node.name = game
      media.class = Audio/Sink object.linger = true audio.format = S16 audio.rate = 22050
      audio.channels = 1 audio.position = [ MONO ] } }
]
CONF
}

# start_server: the server at its socket; returns once a client can talk to it.
start_server() {
  SERVER_PIDS=()
  if [ "$SERVER" = pulse ]; then
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
      --log-target=stderr \
      -L "module-null-sink sink_name=game format=s16le rate=22050 channels=1" \
      -L "module-native-protocol-unix auth-anonymous=1" -L "module-always-sink" \
      >>"$E2E_TMP/server.log" 2>&1 &
    SERVER_PIDS+=($!)
  else
    pipewire >>"$E2E_TMP/server.log" 2>&1 &
    SERVER_PIDS+=($!)
    for _ in $(seq 100); do
      [ -S "$RUNTIME/pipewire-0" ] && break
      sleep 0.05
    done
    wireplumber >>"$E2E_TMP/wireplumber.log" 2>&1 &
    SERVER_PIDS+=($!)
    pipewire-pulse >>"$E2E_TMP/server.log" 2>&1 &
    SERVER_PIDS+=($!)
  fi
  for _ in $(seq 100); do
    pactl --server="unix:$SOCKET" list short sinks 2>/dev/null | grep -q game && return 0
    sleep 0.1
  done
  fail "$CASE: the sound server did not start: $(tail -n 3 "$E2E_TMP/server.log" | tr '\n' ' ')"
}

# stop_server SIGNAL: every process of the server, as a session's end or a restart does.
stop_server() {
  for pid in "${SERVER_PIDS[@]}"; do kill "-$1" "$pid" 2>/dev/null || true; done
  for pid in "${SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$RECORD_PID" ]; then wait "$RECORD_PID" 2>/dev/null || true; fi
  RECORD_PID=""
  rm -f "$RUNTIME/pipewire-0" "$RUNTIME/pipewire-0.lock"
}

streams() { pactl --server="unix:$SOCKET" list short sink-inputs 2>/dev/null | wc -l; }

# wait_for_stream WHAT [TENTHS]: until the game's stream plays into the sink; the tenths of a
# second it took go to WAITED.
WAITED=0
wait_for_stream() {
  for ((WAITED = 0; WAITED < ${2:-150}; WAITED++)); do
    [ "$(streams)" -ge 1 ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "$CASE: $1: the game ended"
    sleep 0.1
  done
  fail "$CASE: $1: the game opened no stream in $((${2:-150} / 10)) s"
}

# record FILE: what the sink plays, in the game's format.
record() {
  parec --server="unix:$SOCKET" -d game.monitor --raw --format=s16le --rate=22050 --channels=1 \
    >"$1" 2>>"$E2E_TMP/record.log" &
  RECORD_PID=$!
  sleep 0.3
  kill -0 "$RECORD_PID" 2>/dev/null || fail "$CASE: the recorder did not start"
}

# Samples of the game's tones, loud enough to be no server's noise: each is a square wave of at
# least 0.2 of full scale. A server that mixes in floating point may give one back one off.
tone_samples() { od -An -v -td2 -w2 "$1" | awk '$1 >= 6500 || $1 <= -6500 { n++ } END { print n + 0 }'; }

# wait_for_tone FILE WHAT: waits for a tone's samples in the recording (a dot tone has 1323). A
# PulseAudio stream SDL has just opened sometimes takes no buffer for a second or more.
wait_for_tone() {
  for _ in $(seq 200); do
    [ "$(tone_samples "$1")" -ge 600 ] && return 0
    sleep 0.1
  done
  fail "$CASE: $2: $(tone_samples "$1") samples of a tone recorded"
}

# tone_lengths FILE: the length in samples of each dot tone recorded, a run of dot samples of
# either sign with no gap longer than a half-wave between them.
tone_lengths() {
  od -An -v -td2 -w2 "$1" | awk '
    { v = $1 < 0 ? -$1 : $1 }
    v >= 6500 && v <= 6600 { if (last == "" || NR - last > 30) { if (last != "") print last - first + 1; first = NR } last = NR }
    END { if (last != "") print last - first + 1 }'
}

start_game_here() {
  start_game "$GAME" "${game_env[@]}"
}

# The start of a game: the name typed, play begun; Left then eats the dots towards (3, 16).
begin_game() {
  xdotool key Return
  xdotool type --delay 30 'Ada'
  xdotool key Return
  wait_for_pixel 104 92 "$WHITE" "$CASE: dot of cell (2, 1) in play"
}

# Left one cell and up the column: dots at (8, 16), (8, 15) and (8, 14).
eat_three_dots() {
  local tries
  for tries in 1 2 3; do
    # Up must come in a later frame than Left (two presses in one frame leave only the later),
    # and within the 14 frames before the avatar passes (8, 16); a loaded machine can be slower
    # to take a screenshot than that, so a few Ups follow Left at once.
    xdotool key Left
    for _ in 1 2 3 4 5; do
      sleep 0.03
      xdotool key Up
    done
    for i in $(seq 100); do
      shoot
      # An item placed in the way may have opened an encounter: met, and on up the column.
      if in_encounter; then
        meet_encounter
        continue
      fi
      [ "$(pixel 272 456)" = "$YELLOW" ] && return 0
      # Every Up came in Left's frame: the avatar still stands at the start, wanting Up.
      [ "$i" -ge 20 ] && [ "$(pixel 300 512)" = "$YELLOW" ] && break
      sleep 0.1
    done
    [ "$(pixel 300 512)" = "$YELLOW" ] || break
  done
  fail "$CASE: avatar stopped at cell (8, 14) after $tries tries: pixel (272, 456) is $(pixel 272 456)"
}

# reach_row_end WHAT: Left along row 14 to its end, (1, 14). An item placed on the way may open a
# word puzzle or a reward choice (silently, while the server is away): met as a player would, and
# on to the end.
reach_row_end() {
  xdotool key Left
  for _ in $(seq 100); do
    shoot
    [ "$(pixel 76 456)" = "$YELLOW" ] && return 0
    if in_encounter; then
      meet_encounter
      xdotool key Left
    fi
    sleep 0.1
  done
  fail "$CASE: $1: pixel (76, 456) is $(pixel 76 456), expected $YELLOW"
}

went_away_lines() { grep -c '^gluttle: the sound output went away' "$E2E_TMP/stderr" || true; }

# The game's stderr holds only the lines it should: one "went away" line where the server went.
# SDL's alsa driver prints a line of its own when its device fails, which the game cannot hold.
check_stderr() {
  local expected=$1 own='^gluttle: the sound output went away' others
  [ "$DRIVER" = alsa ] && own="$own|^ALSA write failed \(unrecoverable\)"
  others=$(grep -Evc "$own" "$E2E_TMP/stderr" || true)
  [ "$others" -eq 0 ] || fail "$CASE: other lines on stderr: $(grep -Ev "$own" "$E2E_TMP/stderr" | head -n 3)"
  [ "$(went_away_lines)" -eq "$expected" ] ||
    fail "$CASE: $(went_away_lines) lines saying the output went away, expected $expected"
}

# close_while_hung: the game is closed (END) while the server is stopped; it must end by itself
# with status 0 and its window gone, without the server going on.
close_while_hung() {
  local start end
  start=$(date +%s%N)
  case "$END" in
    close) "$CLOSE_WINDOW" "$WID" ;;
    term) kill -TERM "$GAME_PID" ;;
    hup) kill -HUP "$GAME_PID" ;;
  esac
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.02
  done
  end=$(date +%s%N)
  kill -0 "$GAME_PID" 2>/dev/null && fail "$CASE: the game did not end while the server hung"
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
  [ "$GAME_STATUS" -eq 0 ] || fail "$CASE: exit status $GAME_STATUS after the close"
  window_gone "$CASE: the window is still there"
  echo "$CASE: ended $(((end - start) / 1000000)) ms after the close"
}

start_xvfb
[ "$SERVER" = pipewire ] && { start_bus; write_pipewire_config; }

if [ "$STOP" = hang ]; then
  start_server
  if [ "$WHEN" = display ]; then
    for pid in "${SERVER_PIDS[@]}"; do kill -STOP "$pid"; done
    start_game_here
    # The keeper's attempt now waits on the stopped server, with the libraries' stderr held.
    sleep 1
    kill "$XVFB_PID"
    game_ended "$CASE: the game did not end when its display went away"
    [ "$GAME_STATUS" -eq 1 ] || fail "$CASE: exit status $GAME_STATUS after the display went away"
    [ "$(cat "$E2E_TMP/stderr")" = "gluttle: the display went away, so the game ends" ] ||
      fail "$CASE: stderr holds: $(cat "$E2E_TMP/stderr")"
    echo "e2e sound return ($CASE): 1 passed, 0 failed"
    exit 0
  fi
  if [ "$WHEN" = gameover ]; then
    start_game_here
    wait_for_stream "at the start"
    # The lock stays with flock itself, which lets go when its command ends.
    mkdir -p "$E2E_TMP/run"
    flock -o "$E2E_TMP/run" sleep 300 </dev/null >/dev/null 2>&1 &
    LOCK_PID=$!
    begin_game
    # Lost at the chasers; the result then waits for the lock, holding the folder open.
    waiting_for_lock() { holds_folder "$GAME_PID" "$E2E_TMP/run"; }
    hurry_to_lose waiting_for_lock
    for pid in "${SERVER_PIDS[@]}"; do kill -STOP "$pid"; done
    "$CLOSE_WINDOW" "$WID"
    window_gone "$CASE: the window stayed while the result waited for the lock"
    kill -0 "$GAME_PID" 2>/dev/null || fail "$CASE: the game ended without entering its result"
    pkill -P "$LOCK_PID" sleep || true
    game_ended "$CASE: the game did not end once the lock was free"
    [ "$GAME_STATUS" -eq 0 ] || fail "$CASE: exit status $GAME_STATUS"
    grep -q '"name": "ADA"' "$E2E_TMP/run/highscores.json" ||
      fail "$CASE: the result was lost: $(cat "$E2E_TMP/run/highscores.json" 2>&1)"
    echo "e2e sound return ($CASE): 1 passed, 0 failed"
    exit 0
  fi
  if [ "$WHEN" = start ]; then
    for pid in "${SERVER_PIDS[@]}"; do kill -STOP "$pid"; done
    start_game_here
    begin_game
  else
    start_game_here
    wait_for_stream "at the start"
    begin_game
    eat_three_dots
    for pid in "${SERVER_PIDS[@]}"; do kill -STOP "$pid"; done
    reach_row_end "avatar at cell (1, 14) while the server hangs"
  fi
  close_while_hung
  echo "e2e sound return ($CASE): 1 passed, 0 failed"
  exit 0
fi

start_game_here
start_server
wait_for_stream "with the server started after the game"
record "$E2E_TMP/before.raw"
case "$WHEN" in
  menu) ;;
  puzzle)
    begin_game
    # The poison item of (3, 16) blinds, then the puzzle item of (2, 16) opens the word puzzle.
    xdotool key Left
    wait_for_pixel 34 60 "$PUZZLE_DARK_WALL" "$CASE: the word puzzle over the darkness"
    ;;
  play)
    begin_game
    eat_three_dots
    wait_for_tone "$E2E_TMP/before.raw" "the dot tones before the server went away"
    ;;
  gameover)
    lose_game Ada "$E2E_TMP/run/highscores.json"
    # "GAME OVER" in the middle of the window, in red.
    over_shown() { [ "$(count "$RED" 150 340 300 30)" -gt 20 ]; }
    shoot_until over_shown
    over_shown || fail "$CASE: no game over screen"
    ;;
esac

stop_server "${STOP^^}"
case "$WHEN" in
  menu | puzzle | gameover) sleep 1 ;;
  play)
    # Left along row 14 to its end, silently: the game still answers keys.
    reach_row_end "avatar at cell (1, 14) after the server went away"
    ;;
esac
start_server
# Back by itself, with no tone asked for: the output is tried every 2 s after a loss.
wait_for_stream "after the server came back" 50
echo "$CASE: the stream was back $((WAITED / 10)).$((WAITED % 10)) s after the server"
record "$E2E_TMP/after.raw"

case "$WHEN" in
  menu)
    begin_game
    eat_three_dots
    wait_for_tone "$E2E_TMP/after.raw" "the first dot tones after the server came back"
    ;;
  gameover)
    # R leads back to the menu, as ever.
    xdotool key r
    wait_for_pixel 34 50 "$BLACK" "$CASE: back in the menu"
    ;;
  puzzle)
    # Letters still go into the guess while the server is back.
    shoot
    before=$(count "$YELLOW" 0 380 600 30)
    xdotool type --delay 30 'dddd'
    guess_grew() { [ "$(count "$YELLOW" 0 380 600 30)" -gt "$before" ]; }
    shoot_until guess_grew
    [ "$(count "$YELLOW" 0 380 600 30)" -gt "$before" ] || fail "$CASE: the guess did not grow"
    ;;
  play)
    # Down: the dot of (1, 15), and whatever follows (a chaser may be near by now). A chaser may
    # also have caught the avatar while the server was away, silently, and sent it back to the
    # start, where Down leads nowhere: Right then eats the dot of (10, 16). An item placed in the
    # avatar's way may have opened a word puzzle or a reward choice, silently too, and no tone is
    # asked while it shows: it is met first, as a player would (seen: a puzzle opened on row 14
    # while the server was away, the game asking no tone for the 60 s it stayed open).
    for _ in 1 2 3; do
      shoot
      in_encounter && meet_encounter
      xdotool key Down
      sleep 0.5
      xdotool key Right
      for _ in $(seq 30); do
        [ "$(tone_samples "$E2E_TMP/after.raw")" -ge 600 ] && break 2
        sleep 0.1
      done
    done
    wait_for_tone "$E2E_TMP/after.raw" "the first tone after the server came back"
    ;;
esac
close_game
check_stderr 1

# Through ALSA the dot tones of a steady stream keep their 60 ms (1323 samples): the device is fed
# between tones rather than run dry.
if [ "$DRIVER" = alsa ] && [ "$WHEN" = play ]; then
  lengths=$(tone_lengths "$E2E_TMP/before.raw" | paste -sd ' ')
  [ -n "$lengths" ] || fail "$CASE: no dot tone recorded"
  for n in $lengths; do
    [ "$n" -ge 1300 ] || fail "$CASE: dot tones of $lengths samples, expected 1323 each"
  done
  echo "$CASE: dot tones of $lengths samples"
fi
echo "e2e sound return ($CASE): 1 passed, 0 failed"
