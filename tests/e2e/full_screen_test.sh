#!/usr/bin/env bash
# Full screen under a window manager that honours it, on a screen where the picture is shown as
# it is (1920x1080) and on one where it is magnified three times (3840x2160): F11 or Alt+Enter
# fills the screen with the picture of a window of the screen's size divided by the scale,
# every pixel a square of whole pixels; the other key gives the window back at its size, showing
# what it showed before (Enter with Alt held did not reach the menu).
#   full_screen_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

WM_PID=""
stop_wm() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  WM_PID=""
}
trap 'stop_wm; cleanup' EXIT

# differing A B: how many pixels of the two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
shot_size() { identify -format %wx%h "$E2E_TMP/shot.png"; }

# settle W H WHAT: takes screenshots until the window is WxH, drawn (an undrawn window is pure
# black), and shows one picture twice in a row.
settle() {
  rm -f "$E2E_TMP/last.png"
  for _ in $(seq 100); do
    shoot
    if [ "$(shot_size)" = "$1x$2" ] && [ "$(pixel 0 0)" = "$BLACK" ]; then
      [ -f "$E2E_TMP/last.png" ] && [ "$(differing "$E2E_TMP/last.png" "$E2E_TMP/shot.png")" = 0 ] &&
        return 0
      cp "$E2E_TMP/shot.png" "$E2E_TMP/last.png"
    fi
    sleep 0.1
  done
  fail "$3: the window never showed one $1x$2 picture twice in a row (the last shot: $(shot_size))"
}

# full_screen_at WxH SCALE IN_KEY OUT_KEY
full_screen_at() {
  local width=${1%x*} height=${1#*x} scale=$2
  local small_width=$((width / scale)) small_height=$((height / scale))
  start_xvfb "${1}x24"
  start_game "$GAME"

  settle 600 720 "the menu in its window"
  cp "$E2E_TMP/shot.png" "$E2E_TMP/window.png"
  # What a window of the small size shows, the picture full screen must magnify; before the
  # window manager comes, which would keep a window of the screen's size from fitting on it.
  # A screenshot holds only what lies on the screen.
  xdotool windowmove "$WID" 0 0
  xdotool windowsize "$WID" "$small_width" "$small_height"
  settle "$small_width" "$small_height" "the menu in a window of ${small_width}x$small_height"
  convert "$E2E_TMP/shot.png" -sample "$((scale * 100))%" "$E2E_TMP/magnified.png"
  xdotool windowsize "$WID" 600 720
  settle 600 720 "the menu in its window again"

  openbox >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
  xdotool windowactivate --sync "$WID" 2>/dev/null || true
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] || fail "the window lost the focus to openbox"
  settle 600 720 "the menu under openbox"

  xdotool key "$3"
  settle "$width" "$height" "$3 at $1"
  local off
  off=$(differing "$E2E_TMP/magnified.png" "$E2E_TMP/shot.png")
  [ "$off" = 0 ] ||
    fail "$3 at $1: $off pixels differ from the ${small_width}x$small_height window's picture magnified $scale times"

  xdotool key "$4"
  settle 600 720 "$4 back to the window at $1"
  off=$(differing "$E2E_TMP/window.png" "$E2E_TMP/shot.png")
  [ "$off" = 0 ] || fail "$4 back to the window at $1: $off pixels differ from the window before"

  close_game
  [ ! -s "$E2E_TMP/stderr" ] || fail "the game wrote to stderr"
  stop_wm
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

full_screen_at 1920x1080 1 F11 alt+Return
full_screen_at 3840x2160 3 alt+Return F11
echo "e2e full_screen: 2 passed, 0 failed"
