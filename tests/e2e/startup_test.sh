#!/usr/bin/env bash
# Start-up without what the game cannot run without: one line on stderr naming it, status 1.
#   startup_test.sh GLUTTLE_BINARY
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")

# expect_refusal WHAT PATTERN ENV...: runs the game with the environment changes given.
expect_refusal() {
  local what=$1 pattern=$2 status=0
  shift 2
  (cd "$E2E_TMP" && timeout 20 env "$@" SDL_AUDIODRIVER=dummy "$GAME" 2>"$E2E_TMP/stderr") ||
    status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
  grep -q "$pattern" "$E2E_TMP/stderr" || fail "$what: no line matching '$pattern' on stderr"
  [ "$(grep -c '^gluttle:' "$E2E_TMP/stderr")" -eq 1 ] || fail "$what: expected one line of ours"
}

expect_refusal "no display" '^gluttle: no display' -u DISPLAY -u WAYLAND_DISPLAY

start_xvfb
cat >"$E2E_TMP/no-fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$E2E_TMP/no-such-dir</dir><cachedir>$E2E_TMP/fc-cache</cachedir></fontconfig>
CONF
expect_refusal "no font" '^gluttle: no font file found for "Courier" bold' \
  FONTCONFIG_FILE="$E2E_TMP/no-fonts.conf"
# No audio driver named: SDL tries what the machine has. Where there is no sound card (as on a
# build machine), the game runs silently and nothing on the way writes to stderr.
status=0
(cd "$E2E_TMP" && timeout 5 env -u SDL_AUDIODRIVER "$GAME" 2>"$E2E_TMP/stderr") || status=$?
[ "$status" -eq 124 ] || fail "without a named audio driver: exit status $status before 5 s"
[ ! -s "$E2E_TMP/stderr" ] || fail "without a named audio driver, stderr holds: $(head -c 300 "$E2E_TMP/stderr")"

# A hang-up ends the game as SIGTERM does, unless whoever started it chose to ignore hang-ups
# (nohup): then it plays on.
(cd "$E2E_TMP" && trap '' HUP && exec env SDL_AUDIODRIVER=dummy "$GAME" 2>"$E2E_TMP/stderr") &
GAME_PID=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Gluttle: Vexilune$' >/dev/null ||
  fail "with hang-ups ignored: the window did not appear"
kill -HUP "$GAME_PID"
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "a game started with hang-ups ignored ended on SIGHUP"
kill -TERM "$GAME_PID"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "with hang-ups ignored: exit status $status after SIGTERM"
echo "e2e startup: 4 passed, 0 failed"
