#!/usr/bin/env bash
# The game built for Windows and run under Wine, from outside as a player would:
#   windows_test.sh BUILD_DIR DESKTOP_FRAME CLOSE_WINDOW
# Builds the libraries (scripts/windows-deps, cached) and the Windows build into
# BUILD_DIR/windows, then, in a Wine prefix and an Xvfb of the test's own: the unit tests built
# for Windows; one whole game (window, name, play, lost, its result in highscores.json in the
# folder the game was started in, the window closed with status 0); and the menu's pixels at
# 600x720, which must be DESKTOP_FRAME's (the Linux build's) exactly; and a result on its way
# when the session ends still stored before the game ends. Libraries that cannot be
# built fail the test: Windows is one of the game's platforms.
source "$(dirname "$0")/../e2e/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1/windows")
desktop_frame=$(realpath "$2")
CLOSE_WINDOW=$(realpath "$3")
mkdir -p "$out"

prefix=$(bash "$root/scripts/windows-deps") ||
  fail "scripts/windows-deps could not build the Windows libraries (see above)"
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DGLUTTLE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLUTTLE_WERROR=ON \
  -DBUILD_TESTING=ON >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j"$(nproc)" >"$out.build.log" 2>&1 || { tail -40 "$out.build.log"; exit 1; }

# A Wine of the test's own, without the prompts for Mono and Gecko, which the game does not use.
export WINEPREFIX="$E2E_TMP/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() { wineserver -k 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT
start_xvfb
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a Wine prefix"

echo "== unit tests under Wine"
(cd "$out" && SDL_AUDIODRIVER=dummy wine gluttle_tests.exe) >"$out/unit.log" 2>&1 ||
  { grep -E '^\[  FAILED|Failure' -A6 "$out/unit.log" | head -80; fail "unit tests failed under Wine"; }
grep -E '^\[  PASSED  \]|^\[  SKIPPED \] [0-9]' "$out/unit.log"

echo "== a whole game under Wine"
shots="$out/shots"
mkdir -p "$shots"
"$desktop_frame" "$shots/desktop-menu.ppm"
mkdir -p "$E2E_TMP/run"
# start_under_wine: the game started in a folder of its own, away from the program's (that
# folder keeps the table), until its first frame is drawn.
start_under_wine() {
  (cd "$E2E_TMP/run" && exec env SDL_AUDIODRIVER=dummy wine "$out/gluttle.exe" 2>"$E2E_TMP/stderr") &
  GAME_PID=$!
  WID=$(timeout 60 xdotool search --sync --onlyvisible --name '^Gluttle: Vexilune$' | head -n1) ||
    fail "the window did not appear"
  # Wine's window takes keys only once it holds the focus, which nothing gives it without a
  # window manager.
  xdotool windowfocus --sync "$WID"
  wait_for_pixel 0 0 "$BLACK" "first frame drawn"
}
# The menu is the first frame, and stays as it is until a key: the Linux build's pixels, exactly.
start_under_wine
cp "$E2E_TMP/shot.png" "$shots/menu.png"
size=$(identify -format '%wx%h' "$shots/menu.png")
[ "$size" = 600x720 ] || fail "the window is $size, not 600x720"
differing=$(compare -metric AE "$shots/menu.png" "$shots/desktop-menu.ppm" null: 2>&1) || true
echo "menu: $differing pixels differ from the Linux build's"
[ "$differing" = 0 ] || {
  compare "$shots/menu.png" "$shots/desktop-menu.ppm" "$shots/menu-difference.png" 2>/dev/null || true
  fail "the menu differs from the Linux build's in $differing pixels ($shots/menu-difference.png)"
}

xdotool key Return
wait_for_pixel 300 512 "$FAINT_YELLOW" "the name entry, the avatar under its layer"
xdotool type --delay 30 Wyn
shoot
cp "$E2E_TMP/shot.png" "$shots/name.png"
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
cp "$E2E_TMP/shot.png" "$shots/play.png"
hurry_to_lose test -e "$E2E_TMP/run/highscores.json"
shoot_until test "$(count "$RED" 150 340 300 30)" -gt 20
cp "$E2E_TMP/shot.png" "$shots/gameover.png"
[ "$(count "$RED" 150 340 300 30)" -gt 20 ] || fail "no red GAME OVER heading at y = 340"
expected="[{\"name\": \"WYN\", \"score\": $LOSE_SCORE}]"
for _ in $(seq 50); do
  [ "$(cat "$E2E_TMP/run/highscores.json")" = "$expected" ] && break
  sleep 0.1
done
[ "$(cat "$E2E_TMP/run/highscores.json")" = "$expected" ] ||
  fail "highscores.json holds: $(cat "$E2E_TMP/run/highscores.json"), expected $expected"
xdotool key r
wait_for_pixel 34 50 "$BLACK" "back in the menu"
[ "$(lit 0 462 600 26)" -gt 20 ] || fail "the menu does not list the stored result"
cp "$E2E_TMP/shot.png" "$shots/menu-after.png"
close_game

echo "== the session's end with a result on its way"
# Another game holds the table (hold_lock_win, beside the unit tests) while this one is lost, so
# its result waits; then the session ends. Windows may end a program as soon as its window has
# answered WM_ENDSESSION, as Wine does: the game must first store the result, once the other
# game lets go.
rm -rf "$E2E_TMP/run" && mkdir -p "$E2E_TMP/run"
session_start=$SECONDS
(cd "$E2E_TMP/run" && exec wine "$out/hold_lock_win.exe" . 240000 >"$E2E_TMP/holder.out") &
HOLDER_PID=$!
trap 'kill "$HOLDER_PID" 2>/dev/null || true; stop_wine; cleanup' EXIT
for _ in $(seq 300); do
  grep -q held "$E2E_TMP/holder.out" 2>/dev/null && break
  sleep 0.1
done
grep -q held "$E2E_TMP/holder.out" || fail "hold_lock_win did not take the table's lock"
start_under_wine
xdotool key Return
xdotool type --delay 30 Ses
xdotool key Return
wait_for_pixel 104 92 "$WHITE" "dot of cell (2, 1) in play"
# The red heading, and the white line under it, which a red chaser passing by has not.
game_over() {
  [ "$(count "$RED" 150 340 300 30)" -gt 20 ] && [ "$(count "$WHITE" 200 378 200 14)" -gt 80 ]
}
hurry_to_lose game_over
echo "lost after $((SECONDS - session_start)) s"
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "the result was stored while another game held the table"
# wineboot returns once every window has answered.
wineboot -e &
ENDING_PID=$!
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended with the session, its result not stored"
kill "$HOLDER_PID"  # the other game ends, and the table is free
game_ended "the game did not end after the session's end" 300
wait "$ENDING_PID" || fail "wineboot -e failed"
expected="[{\"name\": \"SES\", \"score\": $LOSE_SCORE}]"
[ "$(cat "$E2E_TMP/run/highscores.json")" = "$expected" ] ||
  fail "after the session's end highscores.json holds: $(cat "$E2E_TMP/run/highscores.json"), expected $expected"
echo "PASS: unit tests, a whole game, the menu's pixels and the session's end under Wine" \
  "(screenshots in $shots)"
