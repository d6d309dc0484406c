#!/usr/bin/env bash
# The game's CPU time over that of each of two programs it is measured against, all three
# running side by side in one Xvfb for the same wall time, in each state a player meets: the
# floor (bench/floor.cpp, a bare loop that only clears and presents its window 60 times a second)
# and the squares (bench/squares.cpp, five squares moving across a window, each frame showing
# only where they were and where they are). Then the intervals between the frames of a minute of
# play, from the frame-log build, and those of a minute of each of the two alone. Only the
# programs' own threads are counted (/proc/PID/task/*/schedstat), not the X server's work of
# showing their pictures. Beside the CPU, each one's main thread's wake-ups a second: a screen
# that does not change need not wake the program 60 times a second.
#   bench/cpu_ratio.sh [BUILD_DIR]     (default: build; needs its gluttle, bench/ and tests/)
# The game runs as on a machine without a sound card: silent, its audio keeper trying now and
# then for an output. SOUND=yes gives it a sound server instead, as a desktop has: a PulseAudio
# of the script's own with a null sink at 48 kHz in stereo (SDL's mixing thread is then one of
# the game's; the references have none).
# SIZES="600x720" measures one window size only; INTERVALS=no leaves out the minutes of frame
# intervals; KEEP_SHOTS=DIR keeps the screenshot of each spoilt try and the frame logs there.
# PROFILE=DIR also samples the game and the squares with perf (linux-perf) while each state is
# measured, keeps the samples there and prints where each one's CPU time went, in ms of CPU a
# second, by thread and by library; the sampling adds to both programs' CPU times, so take the
# ratios from a run without it.

source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(realpath "${1:-build}")
GAME=$BUILD/gluttle
LOG_GAME=$BUILD/bench/gluttle_frame_log
CLOSE_WINDOW=$BUILD/tests/close_window
for f in "$GAME" "$LOG_GAME" "$BUILD/bench/gluttle_floor" "$BUILD/bench/gluttle_squares" \
  "$CLOSE_WINDOW"; do
  [ -x "$f" ] || fail "$f is missing: build the game, the tests and the benchmarks first"
done

MEASURE_SECONDS=10  # per state, but for these:
BLIND_SECONDS=8     # two poison items blind for 20 s
PUZZLE_SECONDS=6    # one poison item blinds for 10 s
REWARD_SECONDS=3    # the reward choice closes itself after 5 s
PLAY_SECONDS=60     # of play, for the frame intervals

FLOOR_PID=""
SQUARES_PID=""
STEER_PID=""
trap 'stop_steering; stop_reference FLOOR_PID; stop_reference SQUARES_PID; stop_reference PULSE_PID
  cleanup' EXIT
unset SDL_AUDIODRIVER
SOUND_ENV=()
PULSE_PID=""
if [ "${SOUND:-no}" = yes ]; then
  mkdir -m 700 "$E2E_TMP/pulse"
  HOME="$E2E_TMP/pulse" PULSE_RUNTIME_PATH="$E2E_TMP/pulse/run" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=desk format=s16le rate=48000 channels=2" \
    -L "module-native-protocol-unix socket=$E2E_TMP/pulse/native auth-anonymous=1" \
    >"$E2E_TMP/pulse/log" 2>&1 &
  PULSE_PID=$!
  for _ in $(seq 100); do
    pactl --server="unix:$E2E_TMP/pulse/native" info >/dev/null 2>&1 && break
    sleep 0.1
  done
  SOUND_ENV=(SDL_AUDIODRIVER=pulseaudio "PULSE_SERVER=unix:$E2E_TMP/pulse/native"
    "HOME=$E2E_TMP/pulse")
fi

# The machine's busy and total CPU time so far, in clock ticks.
busy_and_total() { head -n1 /proc/stat | awk '{t = 0; for (i = 2; i <= 9; i++) t += $i; print t - $5 - $6, t}'; }

# CPU nanoseconds of every thread of a process so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }

# How many times the main thread (the task whose id is the process's) has been given a CPU so
# far: schedstat's third field. Every wake-up from a sleep or a wait is one, and so would be a
# return after being preempted; the status file's voluntary and involuntary switches count those
# apart, and here their sum was the same number to the one in the menu and in play, every switch
# a voluntary one: either would do, and this one is read with the CPU time's file.
wakeups() { awk '{print $3}' /proc/"$1"/task/"$1"/schedstat 2>/dev/null || echo 0; }

# start_reference NAME X W H [LOG]: bench/NAME.cpp's program, its window ("Gluttle NAME") W by H
# at X, 0 beside the game's; its process id in FLOOR_PID or SQUARES_PID.
start_reference() {
  local name=$1 x=$2 wid
  shift 2
  "$BUILD/bench/gluttle_$name" "$@" &
  declare -g "${name^^}_PID=$!"
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Gluttle $name\$" | head -n1) ||
    fail "the $name window did not appear"
  xdotool windowmove "$wid" "$x" 0
}

# stop_reference FLOOR_PID|SQUARES_PID: ends that program, if it runs, and forgets its id.
stop_reference() {
  [ -n "${!1}" ] || return 0
  kill "${!1}" 2>/dev/null || true
  wait "${!1}" 2>/dev/null || true
  declare -g "$1="
}

# launch BINARY W H: the game in a fresh scratch directory, its window at the left, sized W by H,
# showing the menu.
launch() {
  rm -rf "$E2E_TMP/run"
  mkdir -p "$E2E_TMP/run"
  (cd "$E2E_TMP/run" && exec env "${SOUND_ENV[@]}" "$1" 2>"$E2E_TMP/stderr") &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" | head -n1) ||
    fail "the game's window did not appear"
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && break
    sleep 0.1
  done
  xdotool windowmove "$WID" 0 0
  [ "$2x$3" = 600x720 ] || xdotool windowsize "$WID" "$2" "$3"
  OX=$((($2 - 532) / 2)) MID_X=$(($2 / 2)) MID_Y=$(($3 / 2)) W=$2
  wait_for_pixel "$((MID_X - 1))" 2 "$BLACK" "menu drawn"
  sleep 0.3
}

quit_game() {
  stop_steering
  [ -n "$GAME_PID" ] || return 0
  "$CLOSE_WINDOW" "$WID"
  for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

# Screenshots of a whole 1920 by 1080 window are slow as PNG; an uncompressed one is read quickly.
shoot() { import -window "$WID" "$E2E_TMP/shot.miff"; }
pixel() {
  convert "$E2E_TMP/shot.miff" -crop "1x1+$1+$2" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n1
}
count() {
  convert "$E2E_TMP/shot.miff" -crop "$4x$5+$2+$3" -depth 8 txt:- | grep -c "($1)" || true
}

# enter_name: from the menu to the name entry, with a name typed.
enter_name() {
  xdotool key Return
  xdotool type --delay 30 'Ada'
}

# start_play: a new game, in play; fails when something else shows (an item may lie under the
# avatar from the first frame).
start_play() {
  enter_name
  xdotool key Return
  wait_until playing
}

# Key sequences, each key held for the seconds after it, found by playing random sequences
# against the game's own rules (the chasers do not depend on chance) until one kept the avatar
# moving and untouched for 20 s with every key a tenth of a second early or late. They begin
# with the Return that starts the game. An item that appears in the avatar's way can still spoil
# a try.
PLAYING_ROUTE=(Return 0.3 Left 0.5 Down 1.7 Left 0.9 Right 1.9 Up 0.5 Right 0.9 Up 1.7 Left 0.7
  Right 1.2 Up 1.6 Down 1.9 Down 0.9 Right 1.9 Down 1.2 Up 1.4 Right 1.3 Up 1.2 Left 0.4 Left 1.0
  Right 0.5 Down 1.4 Up 0.5 Down 1.7 Right 1.1 Up 1.4 Up 1.1 Right 1.1 Down 0.9 Up 1.9 Down 1.2)
# Onto two poison items, then 14 s of blind play.
BLIND_ROUTE=(Return 0.3 Right 1.3 Left 2.0 Up 1.2 Up 1.7 Right 0.5 Right 1.8 Right 1.2 Down 0.5
  Right 0.5 Left 1.3 Left 2.0 Right 1.7 Right 1.7 Right 0.9 Left 1.4 Left 1.3 Up 1.0 Up 1.2
  Left 1.6 Up 1.9 Up 0.9 Left 0.8 Up 1.6 Right 0.3 Down 0.6 Down 1.3 Right 1.3 Left 0.9 Right 2.0
  Right 1.1)

# steer KEY SECONDS...: presses each key in turn, holding it for its seconds, timed by one
# xdotool in the background until stop_steering.
steer() {
  local keys=()
  while [ $# -gt 0 ]; do
    keys+=(key "$1" sleep "$2")
    shift 2
  done
  xdotool "${keys[@]}" &
  STEER_PID=$!
}

stop_steering() {
  [ -n "$STEER_PID" ] || return 0
  kill "$STEER_PID" 2>/dev/null || true
  wait "$STEER_PID" 2>/dev/null || true
  STEER_PID=""
}

DARK_BLUE=$(blend "$DARKNESS" "$DARKNESS_ALPHA" "$BLUE")

# What a screenshot shows, by a few pixels: the state and whether the darkness is on.
shows() {
  local wall ends=0
  wall=$(pixel "$OX" 60)
  # A game that ended has entered its result.
  [ ! -e "$E2E_TMP/run/highscores.json" ] || ends=1
  case $1 in
    menu) [ "$(pixel "$OX" 50)" = "$BLACK" ] && [ "$(pixel "$MID_X" 2)" = "$BLACK" ] ;;
    name) [ "$wall" = "$FAINT_BLUE" ] ;;
    # "GAME OVER" in red across the middle, over a maze that no longer shakes.
    gameover) [ "$wall" = "$BLUE" ] && [ "$ends" -eq 1 ] &&
      [ "$(count "$RED" "$((MID_X - 150))" "$((MID_Y - 20))" 300 30)" -gt 20 ] ;;
    playing) [ "$wall" = "$BLUE" ] && [ "$ends" -eq 0 ] ;;
    blind) [ "$wall" = "$DARK_BLUE" ] && [ "$ends" -eq 0 ] ;;
    puzzle_blind) [ "$wall" = "$PUZZLE_DARK_WALL" ] ;;
    # The avatar under an encounter's layer: stopped by the puzzle item with its top-left corner
    # at maze x = 82 (probed at its right edge), then by the reward item at x = 54 (its centre).
    puzzle) [ "$(pixel "$((OX + 108))" 512)" = "$PUZZLE_YELLOW" ] ;;
    reward) [ "$(pixel "$((OX + 68))" 512)" = "$PUZZLE_YELLOW" ] ;;
  esac
}

# still STATE: the state shows on one of three screenshots (a shaking frame moves the walls).
still() {
  for _ in 1 2 3; do
    shoot
    shows "$1" && return 0
    sleep 0.15
  done
  [ -z "${KEEP_SHOTS:-}" ] || convert "$E2E_TMP/shot.miff" "$KEEP_SHOTS/not-$1-$(date +%s).png"
  return 1
}

wait_until() {
  for _ in $(seq 60); do
    shoot
    shows "$1" && return 0
    sleep 0.05
  done
  return 1
}

# sleep_until NANOSECONDS: one sleep until that time of `date +%s%N`.
sleep_until() {
  local left=$(($1 - $(date +%s%N)))
  [ "$left" -le 0 ] || sleep "$(awk -v n="$left" 'BEGIN {printf "%.3f", n / 1e9}')"
}

# measure STATE SECONDS: the game's CPU time over the floor's and over the squares' in that
# time, then the three's, and the wake-ups a second of each one's main thread; fails when the
# game is seen out of the state midway or at the end.
measure() {
  local g0 f0 s0 g1 f1 s1 t0 t1 gw0 fw0 sw0 gw1 fw1 sw1
  t0=$(date +%s%N) g0=$(cpu_ns "$GAME_PID") f0=$(cpu_ns "$FLOOR_PID") s0=$(cpu_ns "$SQUARES_PID")
  gw0=$(wakeups "$GAME_PID") fw0=$(wakeups "$FLOOR_PID") sw0=$(wakeups "$SQUARES_PID")
  local profiles=()
  if [ -n "${PROFILE:-}" ]; then
    local at="$PROFILE/$1-${w}x${h}"
    perf record -q -e cpu-clock -F "$PROFILE_HZ" -p "$GAME_PID" -o "$at-game.data" -- \
      sleep "$2" 2>/dev/null &
    profiles+=($!)
    perf record -q -e cpu-clock -F "$PROFILE_HZ" -p "$SQUARES_PID" -o "$at-squares.data" -- \
      sleep "$2" 2>/dev/null &
    profiles+=($!)
  fi
  if [ "$2" -ge 6 ]; then
    sleep "$(($2 / 2))"
    still "$1" || return 1
  fi
  sleep_until "$((t0 + $2 * 1000000000))"
  t1=$(date +%s%N) g1=$(cpu_ns "$GAME_PID") f1=$(cpu_ns "$FLOOR_PID") s1=$(cpu_ns "$SQUARES_PID")
  gw1=$(wakeups "$GAME_PID") fw1=$(wakeups "$FLOOR_PID") sw1=$(wakeups "$SQUARES_PID")
  [ ${#profiles[@]} -eq 0 ] || wait "${profiles[@]}"
  still "$1" || return 1
  # Screenshots cost the X server, not the programs; all three were measured over the same time.
  if [ -n "${PROFILE:-}" ]; then
    PROFILED="    game:    $(where_it_went "$at-game.data" "$2")
    squares: $(where_it_went "$at-squares.data" "$2")"
  fi
  RATIO=$(awk -v g=$((g1 - g0)) -v f=$((f1 - f0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) \
    -v gw=$((gw1 - gw0)) -v fw=$((fw1 - fw0)) -v sw=$((sw1 - sw0)) \
    'BEGIN {printf "%6.2f %8.2f   %6.1f%% %6.1f%% %7.1f%%   %5.1f %6.1f %7.1f", g / f, g / s,
            100 * g / t, 100 * f / t, 100 * s / t, gw * 1e9 / t, fw * 1e9 / t, sw * 1e9 / t}')
}

report() { printf '  %-34s %s\n' "$1" "$2"; }

PROFILE_HZ=4999

# where_it_went FILE SECONDS: the samples of one program, as ms of CPU a second of wall time, by
# thread (its main thread, SDL's audio thread, the game's own other threads, SDL's device watch)
# and by where the code lies (the program, the C and C++ runtime, SDL, Xlib and xcb, the sound
# libraries, the kernel, the rest), largest first.
where_it_went() {
  perf script -i "$1" -F comm,pid,tid,ip,dso -G 2>/dev/null | awk -v hz="$PROFILE_HZ" -v s="$2" '
    {
      pid = $2; sub(/\/.*/, "", pid); tid = $2; sub(/.*\//, "", tid)
      dso = $NF; gsub(/[()]/, "", dso); sub(/.*\//, "", dso)
      if (tid == pid) who = "main"
      else if ($1 ~ /^SDLAudio/) who = "SDL audio"
      else if ($1 ~ /Hotplug/) who = "SDL device watch"
      else if ($1 ~ /^gluttle-/) who = $1
      else who = "other"
      if (dso ~ /kernel/) lib = "kernel"
      else if (dso ~ /^lib(c|m|stdc\+\+|gcc_s)[.-]/ || dso ~ /^ld-linux/) lib = "C/C++ runtime"
      else if (dso ~ /^libSDL2-2/) lib = "SDL"
      else if (dso ~ /^lib(X|xcb)/) lib = "Xlib/xcb"
      else if (dso ~ /^lib(asound|pulse|SDL2_mixer)/) lib = "sound libraries"
      else if (dso ~ /^gluttle/) lib = "the program"
      else lib = "other libraries"
      n[who ": " lib]++; total++
    }
    END {
      printf "%.2f ms/s in all;", total / hz / s * 1000
      for (k in n) printf "%s\t%.2f\n", k, n[k] / hz / s * 1000 | "sort -t\"\t\" -k2 -rn | head -n 8 | tr \"\\t\\n\" \"=;\""
    }' | sed 's/=/ /g; s/;/; /g'
}

# A try's figures, printed once the whole try has gone cleanly.
TRY_LINES=""
keep() {
  TRY_LINES+=$(report "$1" "$2")$'\n'
  [ -z "${PROFILED:-}" ] || TRY_LINES+="$PROFILED"$'\n'
}

# attempt NAME FUNCTION W H: up to five tries with a fresh game; an item or a chaser may spoil
# a try by changing the state.
attempt() {
  local name=$1 fn=$2 try
  for try in 1 2 3 4 5; do
    TRY_LINES=""
    launch "$GAME" "$3" "$4"
    if "$fn"; then
      quit_game
      printf '%s' "$TRY_LINES"
      return 0
    fi
    quit_game
  done
  report "$name" "(no clean run in five tries)"
}

menu_and_playing() {
  measure menu "$MEASURE_SECONDS" || return 1
  keep menu "$RATIO"
  xdotool key Return
  wait_until name || return 1
  measure name "$MEASURE_SECONDS" || return 1
  keep "name entry (nothing typed)" "$RATIO"
  xdotool type --delay 30 'Ada'
  steer "${PLAYING_ROUTE[@]}"
  sleep 1
  measure playing "$MEASURE_SECONDS" || return 1
  keep "playing (steering)" "$RATIO"
}

playing_blind() {
  enter_name
  steer "${BLIND_ROUTE[@]}"
  sleep 2
  wait_until blind || { still blind; return 1; }
  sleep 0.5  # the poison's shake
  measure blind "$BLIND_SECONDS" || return 1
  keep "playing while blind (steering)" "$RATIO"
}

puzzle_then_reward() {
  start_play || return 1
  # Left: the poison item of (3, 16) blinds, then the puzzle item of (2, 16) opens.
  xdotool key Left
  wait_until puzzle_blind || { still puzzle_blind; return 1; }
  sleep 0.5  # the poison's shake
  measure puzzle_blind "$PUZZLE_SECONDS" || return 1
  keep "word puzzle over the blindness" "$RATIO"
  # A wrong word leaves the puzzle open: try the bank's words in turn. Once solved, play goes on
  # to the left, onto the reward item of (1, 16), a cell away: half a second. The choice closes
  # itself 5 s after it opens, and screenshots of a large window are slow, so it is measured
  # from then on without waiting to see it.
  local word solved
  for word in lock time fire cold moon rain door star wind gold tree book fish bird snow ship \
    lamp bell leaf sand; do
    xdotool type --delay 20 "$word"
    xdotool key Return
    solved=$(date +%s%N)
    sleep 0.1
    shoot
    shows puzzle || break
    xdotool key BackSpace BackSpace BackSpace BackSpace
  done
  sleep_until "$((solved + 600000000))"
  measure reward "$REWARD_SECONDS" || return 1
  keep "reward choice" "$RATIO"
}

# The game-over screen: standing still until the chasers have taken every life, then measured
# once the last touch's shake has ended.
game_over() {
  start_play || return 1
  for _ in $(seq 60); do
    [ -e "$E2E_TMP/run/highscores.json" ] && break
    sleep 1
  done
  sleep 1
  measure gameover "$MEASURE_SECONDS" || return 1
  keep "game over (still)" "$RATIO"
}

# Present times from the frame-log build over a minute of play, from the first frame of play on:
# standing still until the chasers end the game (the table is written, with fsync, in that
# frame), then a new game, steering. No screenshots meanwhile: they keep the X server busy.
frame_intervals() {
  launch "$LOG_GAME" "$1" "$2"
  enter_name
  xdotool key Return
  local start=$SECONDS busy_before
  busy_before=$(busy_and_total)
  # Seldom: starting a program now and then is enough to delay a frame.
  for _ in $(seq 50); do
    [ -e "$E2E_TMP/run/highscores.json" ] && break
    sleep 1
  done
  sleep 1
  xdotool key r
  enter_name
  steer "${PLAYING_ROUTE[@]}"
  local left=$((PLAY_SECONDS - (SECONDS - start)))
  [ "$left" -le 0 ] || sleep "$left"
  quit_game
  # Others' programs on the machine delay the game and the X server alike: how idle it was.
  local idle
  idle=$(echo "$busy_before $(busy_and_total)" | awk '{printf "%.0f", 100 - 100 * ($3 - $1) / ($4 - $2)}')
  [ -s "$E2E_TMP/run/frame-times.log" ] || fail "the frame-log build wrote no log"
  [ -z "${KEEP_SHOTS:-}" ] || cp "$E2E_TMP/run/frame-times.log" "$KEEP_SHOTS/frame-times-$1x$2.log"
  # Lines: present time in nanoseconds, state (2 in play), pixels shown, 1 for the frame that
  # wrote the table, 1 for a frame that asked for the next on the cadence. After one that did
  # not, the game waited for a change or a key: that interval is no late frame.
  awk '$2 == 2 && !playing { playing = 1 }
       playing {
         if (prev && asked) { d = ($1 - prev) / 1e6; print d; if ($4 == 1) w = d }
         prev = $1; asked = $5
       }
       END { if (w) printf "end-of-game frame %.2f ms", w > "/dev/stderr" }' \
    "$E2E_TMP/run/frame-times.log" 2>"$E2E_TMP/written" >"$E2E_TMP/intervals"
  report "frame intervals ($(wc -l <"$E2E_TMP/intervals") frames)" "$(percentiles "$E2E_TMP/intervals");
    $(if [ -s "$E2E_TMP/written" ]; then cat "$E2E_TMP/written"; else echo "no game ended"; fi);
    the machine ${idle}% idle"
}

# reference_intervals NAME W H: the floor's or the squares' own intervals over the same time,
# alone: what the machine and the X server allow a loop that does nothing but present, or that
# presents a few small rectangles as the game does.
reference_intervals() {
  local name=$1 busy_before idle pid_var whose
  pid_var=${name^^}_PID whose="the $name's"
  [ "$name" != squares ] || whose="the squares'"
  busy_before=$(busy_and_total)
  start_reference "$name" 1920 "$2" "$3" "$E2E_TMP/$name-times.log"
  sleep "$PLAY_SECONDS"
  stop_reference "$pid_var"
  idle=$(echo "$busy_before $(busy_and_total)" | awk '{printf "%.0f", 100 - 100 * ($3 - $1) / ($4 - $2)}')
  [ -s "$E2E_TMP/$name-times.log" ] || fail "the $name program wrote no log"
  [ -z "${KEEP_SHOTS:-}" ] || cp "$E2E_TMP/$name-times.log" "$KEEP_SHOTS/$name-times-$2x$3.log"
  # The first second is the window appearing.
  awk 'NR > 60 { if (prev) print ($1 - prev) / 1e6; prev = $1 }' "$E2E_TMP/$name-times.log" \
    >"$E2E_TMP/intervals"
  report "$whose ($(wc -l <"$E2E_TMP/intervals") frames)" "$(percentiles "$E2E_TMP/intervals");
    the machine ${idle}% idle"
}

# percentiles FILE: the 50th and 99th percentile and the largest of the intervals in FILE (ms).
percentiles() {
  sort -n "$1" | awk '{v[NR] = $1}
    END {printf "50th %.2f ms, 99th %.2f ms, worst %.2f ms", v[int(NR * 0.50 + 0.5)],
         v[int(NR * 0.99 + 0.5)], v[NR]}'
}

# The three windows side by side, each up to 1920 by 1080: the game's, the floor's, the squares'.
[ -z "${PROFILE:-}" ] || mkdir -p "$PROFILE"
PROFILED=""
start_xvfb 5760x1080x24
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in ${SIZES:-600x720 1920x1080}; do
  w=${size%x*} h=${size#*x}
  echo "$size: the game's CPU time over the floor's and over the squares'"
  report "" "$(printf '%6s %8s   %7s %7s %8s   %5s %6s %7s' /floor /squares game floor squares \
    game floor squares) (% of a core; wake-ups/s)"
  start_reference floor 1920 "$w" "$h"
  start_reference squares 3840 "$w" "$h"
  attempt menu menu_and_playing "$w" "$h"
  attempt "playing while blind" playing_blind "$w" "$h"
  attempt "word puzzle, reward choice" puzzle_then_reward "$w" "$h"
  attempt "game over" game_over "$w" "$h"
  # The frames' pace is the game's own: neither of the others runs meanwhile.
  stop_reference FLOOR_PID
  stop_reference SQUARES_PID
  [ "${INTERVALS:-yes}" = no ] && continue
  frame_intervals "$w" "$h"
  reference_intervals floor "$w" "$h"
  reference_intervals squares "$w" "$h"
done
