#!/usr/bin/env bash
# The installed launcher: it starts the game in the player's data directory, making that
# directory (mode 0700) when missing and using a table already there; when it cannot, it says so
# in one line and fails. Asked for its help or its version, it answers and starts nothing.
#   launcher_test.sh BUILD_DIR CLOSE_WINDOW_HELPER VERSION
source "$(dirname "$0")/../e2e/lib.sh"
BUILD=$1
CLOSE_WINDOW=$(realpath "$2")
VERSION=$3
PREFIX="$E2E_TMP/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
LAUNCHER="$PREFIX/bin/gluttle"
unset XDG_DATA_HOME
passed=0

# launch WHAT EXPECTED_DIR ENV...: starts the game through the launcher from a scratch folder
# and checks that the game runs in EXPECTED_DIR, which is private to the player.
launch() {
  local what=$1 dir=$2
  shift 2
  start_game "$LAUNCHER" "$@"
  [ "$(readlink "/proc/$GAME_PID/cwd")" = "$dir" ] ||
    fail "$what: the game runs in $(readlink "/proc/$GAME_PID/cwd"), expected $dir"
  [ "$(stat -c %a "$dir")" = 700 ] || fail "$what: $dir has mode $(stat -c %a "$dir")"
}

start_xvfb

# A first start: nothing under HOME yet. Every folder the launcher makes is private.
home="$E2E_TMP/first home"
mkdir "$home"
launch "first start" "$home/.local/share/gluttle" HOME="$home"
# Process lists show the game by its own path, not by one through the launcher's folder.
started=$(tr '\0' '\n' <"/proc/$GAME_PID/cmdline" | head -n 1)
[ "$started" = "$(realpath "$PREFIX/libexec/gluttle/gluttle")" ] ||
  fail "first start: the game was started as $started"
close_game
for d in .local .local/share; do
  [ "$(stat -c %a "$home/$d")" = 700 ] || fail "first start: $home/$d has mode $(stat -c %a "$home/$d")"
done
[ ! -e "$E2E_TMP/run/highscores.json" ] || fail "first start: a table in the starting folder"
passed=$((passed + 1))

# XDG_DATA_HOME, when absolute, decides; a table already there is the one the menu lists.
xdg="$E2E_TMP/data"
mkdir -m 700 -p "$xdg/gluttle"
table='[{"name": "GRACE", "score": 1230}]'
echo "$table" >"$xdg/gluttle/highscores.json"
launch "table already there" "$xdg/gluttle" HOME="$home" XDG_DATA_HOME="$xdg"
shoot
# The first high-score line's band, at y = 465 in a 720-high window.
[ "$(lit 0 462 600 26)" -gt 20 ] || fail "table already there: the menu does not list it"
close_game
[ "$(cat "$xdg/gluttle/highscores.json")" = "$table" ] || fail "table already there: it changed"
passed=$((passed + 1))

# A relative XDG_DATA_HOME is ignored, as the base directory rules say.
launch "relative XDG_DATA_HOME" "$home/.local/share/gluttle" HOME="$home" XDG_DATA_HOME=data
close_game
passed=$((passed + 1))

# Refusals: one line of ours on stderr, a non-zero status, and no game started.
touch "$E2E_TMP/afile"
refusals=(
  "under a file|gluttle: cannot create or enter the data directory $E2E_TMP/afile/gluttle|HOME=$E2E_TMP XDG_DATA_HOME=$E2E_TMP/afile"
  "no HOME|gluttle: neither HOME nor XDG_DATA_HOME is set, so there is no data directory|"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r what line env_vars <<<"$row"
  read -r -a assignments <<<"$env_vars"
  status=0
  (cd "$E2E_TMP" && timeout 20 env -u HOME "${assignments[@]}" "$LAUNCHER" >"$E2E_TMP/out" \
    2>"$E2E_TMP/err") || status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "$what: exit status $status"
  [ "$(cat "$E2E_TMP/err")" = "$line" ] || fail "$what: stderr holds: $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "$what: stdout holds: $(cat "$E2E_TMP/out")"
  passed=$((passed + 1))
done
# Options: the answer on stdout (its first line here) or one line on stderr, the status, and
# neither a game started (it would hold the window open past the timeout) nor a data directory
# made.
options=(
  "--version;0;gluttle $VERSION;"
  "--help;0;Usage: gluttle [--help | --version];"
  "--versions;2;;gluttle: unknown argument --versions (gluttle --help lists the options)"
  "play;2;;gluttle: unknown argument play (gluttle --help lists the options)"
)
for row in "${options[@]}"; do
  IFS=';' read -r option want_status want_out want_err <<<"$row"
  home="$E2E_TMP/home for $option"
  mkdir "$home"
  status=0
  (cd "$E2E_TMP" && timeout 20 env HOME="$home" "$LAUNCHER" "$option" >"$E2E_TMP/out" \
    2>"$E2E_TMP/err") || status=$?
  [ "$status" -eq "$want_status" ] || fail "$option: exit status $status"
  [ "$(head -n 1 "$E2E_TMP/out")" = "$want_out" ] || fail "$option: stdout holds: $(cat "$E2E_TMP/out")"
  [ "$(cat "$E2E_TMP/err")" = "$want_err" ] || fail "$option: stderr holds: $(cat "$E2E_TMP/err")"
  [ ! -e "$home/.local" ] || fail "$option: the launcher made $home/.local"
  passed=$((passed + 1))
done
echo "package launcher: $passed passed, 0 failed"
