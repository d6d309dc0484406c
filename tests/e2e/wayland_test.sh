#!/usr/bin/env bash
# The game on SDL's Wayland driver, under a Weston compositor nested in the test's own Xvfb: its
# window appears with the menu's heading, a name typed on the compositor's keyboard starts a
# game, and the game ends cleanly when told to, having written nothing but what the graphics
# stack keeps in its cache. With GLUTTLE_E2E_KEEP=1 the compositor's log (weston.log) is kept
# beside the game's stderr.
#   wayland_test.sh GLUTTLE_BINARY
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")

WESTON_PID=""
SOCKET=gluttle-e2e
WAYLAND_RUNTIME="$E2E_TMP/xdg"

stop_all() {
  if [ -n "$WESTON_PID" ]; then kill "$WESTON_PID" 2>/dev/null || true; fi
  cleanup
}
trap stop_all EXIT

# start_weston: a compositor whose output is a window of the test's Xvfb, found as WID so that
# lib.sh's screenshots and probes read what the compositor shows. Weston's headless backend has
# no seat, and SDL 2.26 crashes starting without one. The kiosk shell gives the one client the
# whole output and the keyboard focus as soon as it maps, with no panel, no placement of its own
# and no helper client: an output of the game's own 600x720 is its window pixel for pixel, so
# the probes of the X11 tests hold here too.
start_weston() {
  mkdir -m 0700 "$WAYLAND_RUNTIME"
  XDG_RUNTIME_DIR="$WAYLAND_RUNTIME" weston --backend=x11-backend.so --use-pixman \
    --shell=kiosk-shell.so --no-config --idle-time=0 --width=600 --height=720 \
    --socket="$SOCKET" >"$E2E_TMP/weston.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 100); do
    [ -S "$WAYLAND_RUNTIME/$SOCKET" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -S "$WAYLAND_RUNTIME/$SOCKET" ] ||
    fail "weston did not start: $(tail -n 3 "$E2E_TMP/weston.log" | tr '\n' ' ')"
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class '^Weston Compositor$' | head -n1) ||
    fail "weston's output window did not appear"
  # Weston hears only the keys its X window is given. Its pointer starts at (100, 100), over the
  # maze, and would draw the client's cursor there: it goes to the one corner no probe reads.
  xdotool windowfocus "$WID"
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] || fail "weston's window never got the focus"
  xdotool mousemove --window "$WID" 599 719
}

# wait_for_count R,G,B X Y W H MIN WHAT: takes screenshots until the rectangle holds at least MIN
# pixels of the colour, or the game has ended.
wait_for_count() {
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "$7: the game ended first"
    shoot
    [ "$(count "$1" "$2" "$3" "$4" "$5")" -ge "$6" ] && return 0
    sleep 0.1
  done
  fail "$7: $(count "$1" "$2" "$3" "$4" "$5") pixels of $1 in ${4}x$5+$2+$3, expected $6 or more"
}

start_xvfb
start_weston

# The game gets no X display: Wayland or nothing. In the sanitizer build, SDL's Wayland driver,
# libwayland and libdecor leave allocations at exit, some in libraries SDL has already unloaded
# and a suppression cannot name; the game's own leaks are the X11 tests' to find.
# A home and a cache folder of its own show what the game and the libraries under it write.
mkdir -p "$E2E_TMP/run" "$E2E_TMP/home" "$E2E_TMP/cache"
(cd "$E2E_TMP/run" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$SOCKET" \
  XDG_RUNTIME_DIR="$WAYLAND_RUNTIME" SDL_AUDIODRIVER=dummy HOME="$E2E_TMP/home" \
  XDG_CACHE_HOME="$E2E_TMP/cache" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$GAME" 2>"$E2E_TMP/stderr") &
GAME_PID=$!

# The heading, "GLUTTLE: VEXILUNE", spans about x 194 to 409 and y 242 to 253; how many of its
# pixels are pure yellow depends on the font, some hundreds. In play the same band crosses the
# maze's walls and holds nothing yellow.
HEADING=(150 230 300 40)
wait_for_count "$YELLOW" "${HEADING[@]}" 200 "the menu's yellow heading on weston's output"
# The game's own black to the output's corners, the fourth holding the pointer: its window
# fills the output.
expect_pixel 0 0 "$BLACK" "top left corner of the output"
expect_pixel 599 0 "$BLACK" "top right corner of the output"
expect_pixel 0 719 "$BLACK" "bottom left corner of the output"
expect_pixel 34 50 "$BLACK" "the menu hides the maze"

xdotool key Return
xdotool type --delay 30 'Ada7'
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
expect_pixel 300 512 "$YELLOW" "avatar at its start cell"
[ "$(count "$YELLOW" "${HEADING[@]}")" -eq 0 ] || fail "the menu's heading is still shown in play"
walls=$(count "$BLUE" "${HEADING[@]}")
[ "$walls" -ge 1000 ] || fail "walls across the heading's band: $walls blue pixels, expected 1000+"

# Closing through the compositor needs a client of its own; SIGTERM reaches the game as SDL's
# quit event, which a closed window also gives.
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended by itself"
kill "$GAME_PID"
for _ in $(seq 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end on SIGTERM"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
# libdecor may report that it has no decorations plugin; only the game's own lines count.
! grep -q '^gluttle:' "$E2E_TMP/stderr" || fail "the game reported a problem"
# With no game finished the game wrote nothing; the graphics stack may keep its compiled shaders,
# as the README and the manual page say, and nothing else.
written=$(cd "$E2E_TMP" && find run home cache -mindepth 1 | grep -v '^cache/mesa_shader_cache' || true)
[ -z "$written" ] || fail "written besides the shader cache: $written"
echo "e2e wayland: 1 passed, 0 failed"
