#!/usr/bin/env bash
# An event sent to a window already gone (SDL's wake-up meeting a window as it closes) passes
# quietly; another failed request (a gone window mapped) still ends the program, as Xlib does.
#   late_wake_up_test.sh LATE_WAKE_UP
source "$(dirname "$0")/lib.sh"
PROGRAM=$(realpath "$1")
start_xvfb
"$PROGRAM" send 2>"$E2E_TMP/send.err" || fail "a late wake-up ended the program: $(cat "$E2E_TMP/send.err")"
[ ! -s "$E2E_TMP/send.err" ] || fail "a late wake-up was reported: $(cat "$E2E_TMP/send.err")"
if "$PROGRAM" map 2>"$E2E_TMP/map.err"; then fail "a failed map of a gone window passed quietly"; fi
grep -q "BadWindow" "$E2E_TMP/map.err" || fail "no Xlib line for the failed map: $(cat "$E2E_TMP/map.err")"
echo "late wake-ups pass; other errors still end the program"
