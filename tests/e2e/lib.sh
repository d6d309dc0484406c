# Helpers for end-to-end tests: a private Xvfb, the game started in a scratch directory, pixel
# probes on screenshots of its window. Source it, then call start_xvfb and start_game.

set -euo pipefail

# The game's colours as screenshots show them.
BLACK=10,10,15 BLUE=30,144,255 WHITE=255,255,255 YELLOW=255,223,0 RED=255,0,0 GREEN=50,255,50
PURPLE=180,50,255
# The layers drawn over the scene: black ones for the name entry and the encounters, and the
# blindness's darkness.
NAME_LAYER_ALPHA=240 ENCOUNTER_LAYER_ALPHA=220 DARKNESS=5,5,10 DARKNESS_ALPHA=245

# blend LAYER ALPHA UNDER: what a layer of colour LAYER at ALPHA makes of the colour UNDER, the
# way SDL blends on this machine: each channel is (l * a >> 8) + (u * (255 - a) >> 8).
blend() {
  local IFS=, out=() i
  local -a layer=($1) under=($3)
  for i in 0 1 2; do
    out+=($(((layer[i] * $2 >> 8) + (under[i] * (255 - $2) >> 8))))
  done
  echo "${out[*]}"
}

# Under the name entry's dark layer.
FAINT_BLACK=$(blend 0,0,0 "$NAME_LAYER_ALPHA" "$BLACK")
FAINT_BLUE=$(blend 0,0,0 "$NAME_LAYER_ALPHA" "$BLUE")
FAINT_YELLOW=$(blend 0,0,0 "$NAME_LAYER_ALPHA" "$YELLOW")
# In a word puzzle opened while blind: the avatar and the floor in the clear circle, a wall or
# the floor out in the dark.
PUZZLE_YELLOW=$(blend 0,0,0 "$ENCOUNTER_LAYER_ALPHA" "$YELLOW")
PUZZLE_FLOOR=$(blend 0,0,0 "$ENCOUNTER_LAYER_ALPHA" "$BLACK")
PUZZLE_DARK_WALL=$(blend 0,0,0 "$ENCOUNTER_LAYER_ALPHA" "$(blend "$DARKNESS" "$DARKNESS_ALPHA" "$BLUE")")
PUZZLE_DARK_FLOOR=$(blend 0,0,0 "$ENCOUNTER_LAYER_ALPHA" "$(blend "$DARKNESS" "$DARKNESS_ALPHA" "$BLACK")")

E2E_TMP=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
WID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  # GLUTTLE_E2E_KEEP=1 keeps the last screenshot, the game's stderr and its table for a look.
  if [ "${GLUTTLE_E2E_KEEP:-0}" = 1 ]; then
    echo "e2e: kept $E2E_TMP" >&2
  else
    rm -rf "$E2E_TMP"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$E2E_TMP/stderr" ] && sed 's/^/  game stderr: /' "$E2E_TMP/stderr" >&2
  exit 1
}

# start_xvfb [WxHxDEPTH]: a display of its own; Xvfb picks a free number and writes it to a file.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$E2E_TMP/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.1
  done
  [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# start_game BINARY [ENV...]: runs it in the scratch directory, silent unless the environment
# given says otherwise, and waits for its window.
start_game() {
  mkdir -p "$E2E_TMP/run"
  local binary=$1
  shift
  (cd "$E2E_TMP/run" && exec env SDL_AUDIODRIVER=dummy "$@" "$binary" 2>"$E2E_TMP/stderr") &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Gluttle: Vexilune$' | head -n1) ||
    fail "the window did not appear"
  # Keys sent before the window holds the focus are lost, and a loaded machine can be slow to
  # give it; so can the first frame be.
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] || fail "the window never got the focus"
  # An undrawn window is pure black; the menu's layer is the game's own black.
  wait_for_pixel 0 0 "$BLACK" "first frame drawn"
}

shoot() { import -window "$WID" "$E2E_TMP/shot.png"; }

# pixel X Y: the colour of a window pixel in the last screenshot, as "R,G,B".
pixel() {
  convert "$E2E_TMP/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n1
}

# expect_pixel X Y R,G,B WHAT: checks the last screenshot.
expect_pixel() {
  local got
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: pixel ($1, $2) is $got, expected $3"
}

# wait_for_pixel X Y R,G,B WHAT: takes screenshots until the pixel shows the colour.
wait_for_pixel() {
  for _ in $(seq 100); do
    shoot
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}

# shoot_until COMMAND...: takes screenshots until COMMAND succeeds on one, for up to 10 s; fails
# nothing itself, so that the checks after it say what the picture lacks.
shoot_until() {
  for _ in $(seq 100); do
    shoot
    "$@" && return 0
    sleep 0.1
  done
  return 0
}

# game_ended WHAT [TENTHS]: waits up to TENTHS tenths of a second (100) for the game to end,
# failing with "WHAT" when it does not; its exit status is then in GAME_STATUS.
GAME_STATUS=""
game_ended() {
  for _ in $(seq "${2:-100}"); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "$1"
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
}

# close_game: closes the window as a desktop would; the game must end with exit status 0.
close_game() {
  "$CLOSE_WINDOW" "$WID"
  game_ended "the game did not end when its window was closed"
  [ "$GAME_STATUS" -eq 0 ] || fail "exit status $GAME_STATUS after closing the window"
}

# lit X Y W H: how many pixels of that rectangle of the last screenshot are not the background.
lit() {
  convert "$E2E_TMP/shot.png" -crop "$3x$4+$1+$2" -depth 8 txt:- |
    grep -v '^#' | grep -vc "($BLACK)" || true
}

# count R,G,B X Y W H: pixels of exactly that colour in a rectangle of the last screenshot.
count() {
  convert "$E2E_TMP/shot.png" -crop "$4x$5+$2+$3" -depth 8 txt:- | grep -c "($1)" || true
}

# The words the puzzle asks for, from the game's own bank: a player who cannot read the clue in
# time tries every word they know.
PUZZLE_WORDS=$(sed -n 's/^ *{"\([a-z]*\)", ".*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../src/encounters/word_puzzle.hpp")
[ "$(wc -w <<<"$PUZZLE_WORDS")" -eq 20 ] || fail "the puzzle's words were not found"

# in_encounter: whether the last screenshot shows a puzzle or a reward choice: the floor below
# the maze dimmed by their layer, over the darkness or not.
in_encounter() {
  local below
  below=$(pixel 5 700)
  [ "$below" = "$PUZZLE_FLOOR" ] || [ "$below" = "$PUZZLE_DARK_FLOOR" ]
}

# meet_encounter: ends the encounter the last screenshot shows as a player in a hurry would: the
# reward's points at once (300), or the puzzle answered by trying the bank's words one by one
# (150). Adds the points to ENCOUNTER_SCORE.
ENCOUNTER_SCORE=0
meet_encounter() {
  local word _
  if [ "$(count "$PURPLE" 0 280 600 50)" -gt 30 ]; then
    xdotool key 1
    for _ in $(seq 50); do
      shoot
      in_encounter || break
      sleep 0.1
    done
    in_encounter && fail "the reward choice stayed open after 1"
    ENCOUNTER_SCORE=$((ENCOUNTER_SCORE + 300))
  elif [ "$(count "$GREEN" 0 280 600 50)" -gt 30 ]; then
    for word in $PUZZLE_WORDS; do
      xdotool key BackSpace BackSpace BackSpace BackSpace
      xdotool type --delay 15 "$word"
      xdotool key Return
      # Until the game has taken the Return, a word after the answer would steer the avatar.
      for _ in 1 2 3; do
        sleep 0.1
        shoot
        if ! in_encounter; then
          ENCOUNTER_SCORE=$((ENCOUNTER_SCORE + 150))
          return 0
        fi
      done
    done
    fail "no word of the bank answered the puzzle"
  fi
}

# hurry_to_lose DONE...: from the start of a game, the player runs at the chasers: Left and Up to
# (8, 14), Left and Up again into the empty corridor round the pen, where they come out, and
# waits there for them until DONE succeeds. Each turn waits in the avatar's next direction for
# the first cell that allows it, so the way, and the five dots eaten on it, are the same in every
# run; an encounter opened by chance on the way or at the wait is met with meet_encounter. The
# game's score is then LOSE_SCORE. Up to 240 s.
LOSE_SCORE=0
hurry_to_lose() {
  ENCOUNTER_SCORE=0
  # Where the avatar stands before each leg, and where the leg ends: the centres of cells (9, 16),
  # (8, 14) and (6, 8).
  local stops=("300 512" "272 456" "216 288") leg=0 pressed=0 tries=0
  local start=$SECONDS
  while [ $((SECONDS - start)) -lt 240 ]; do
    "$@" && {
      LOSE_SCORE=$((50 + ENCOUNTER_SCORE))
      return 0
    }
    shoot
    if in_encounter; then
      meet_encounter
      continue
    fi
    if [ "$leg" -lt 2 ]; then
      if [ "$(pixel ${stops[leg + 1]})" = "$YELLOW" ]; then
        leg=$((leg + 1))
        pressed=0
        continue
      fi
      # Two presses in one frame leave only the second, which the avatar cannot take where it
      # stands: pressed again when it has not moved after a second.
      if [ "$pressed" -eq 0 ] || { [ "$((tries % 10))" -eq 9 ] &&
        [ "$(pixel ${stops[leg]})" = "$YELLOW" ]; }; then
        xdotool key --delay 60 Left Up
        pressed=1
      fi
      tries=$((tries + 1))
      sleep 0.1
    else
      # Waiting for the chasers: a look every 0.3 s leaves the cores to the games, four at once in
      # e2e.ending.
      sleep 0.3
    fi
  done
  fail "the game was not lost within 240 s"
}

# window_gone WHAT: waits up to 3 s for the game's window to leave the screen, failing with WHAT.
window_gone() {
  for _ in $(seq 30); do
    xdotool search --name '^Gluttle: Vexilune$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "$1"
}

# holds_folder PID DIR: whether the game PID holds the folder DIR open, as its writer does while a
# result waits for the table's lock.
holds_folder() {
  local fd dir
  dir=$(realpath "$2")
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd")" = "$dir" ] && return 0
  done
  return 1
}

# lose_game NAME SCORES: from the menu, starts a game as NAME and runs at the chasers
# (hurry_to_lose) until they have taken every life and a result is in the file SCORES.
lose_game() {
  xdotool key Return
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
  hurry_to_lose test -e "$2"
}
