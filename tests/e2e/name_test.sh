#!/usr/bin/env bash
# Name entry with real X input: keys that type nothing and punctuation leave the name empty, so
# Enter does not start a game; a letter typed through a compose-style text event (no key-down of
# its own) is taken, and the game starts.
#   name_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")
YELLOW=255,223,0 BLACK=10,10,15

start_xvfb
start_game "$GAME"

xdotool key Return
xdotool key Escape space period shift+1 F1 Tab Return Left
sleep 0.5
shoot
expect_pixel 300 512 "$YELLOW" "no game without a name: the avatar stays"
expect_pixel 298 512 "$YELLOW" "no game without a name: not even one step"

xdotool type --delay 50 'ë'
xdotool key Return Left
wait_for_pixel 76 512 "$YELLOW" "game started under the name 'ë'"
expect_pixel 300 512 "$BLACK" "start cell left behind"

status=0
close_game || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"
echo "e2e name: 1 passed, 0 failed"
