#!/usr/bin/env bash
# Name entry with real X input: keys that type nothing and punctuation leave the name empty, so
# Enter does not start a game; a letter typed through a compose-style text event (no key-down of
# its own) is taken, and the game starts.
#   name_test.sh GLUTTLE_BINARY CLOSE_WINDOW_HELPER
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
CLOSE_WINDOW=$(realpath "$2")

start_xvfb
# A key for "ë" that SDL has no key code for, as a national layout or a compose key gives: X
# delivers its text alone. Bound before the game starts, so no remapping races the game's reads.
xmodmap -e "keycode 93 = ediaeresis Ediaeresis"
start_game "$GAME"

xdotool key Return
xdotool key Escape space period shift+1 F1 Tab Return Left
sleep 0.5
shoot
# The scene shows faintly through the name entry's layer: 15/255 of its colours.
expect_pixel 300 512 "$FAINT_YELLOW" "no game without a name: the avatar stays"
expect_pixel 312 512 "$FAINT_YELLOW" "no game without a name: not even one step (right edge)"
expect_pixel 313 512 "$FAINT_BLACK" "no game without a name: not even one step (beyond the disc)"

# SDL (2.26, X11) drops now and then the text of a key it has no key code for, before the game
# sees any event; a player would press it again, and so does this test.
started=no
for _ in $(seq 10); do
  xdotool key ediaeresis
  xdotool key Return Left
  sleep 0.3
  shoot
  if [ "$(pixel 300 512)" != "$FAINT_YELLOW" ]; then
    started=yes
    break
  fi
done
[ "$started" = yes ] || fail "a game never started under the name 'ë'"
# Left along row 16: blind at (3, 16), then stopped by the puzzle of (2, 16).
wait_for_pixel 130 512 "$PUZZLE_YELLOW" "avatar stopped by the puzzle at cell (2, 16)"

close_game
echo "e2e name: 1 passed, 0 failed"
