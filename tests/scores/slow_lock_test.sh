#!/usr/bin/env bash
# Two games end at once on a slow disk: the first one's write holds the table's lock for longer
# than any wait a game ever gave up after before, 11 s before its rename (its first sync slowed
# by strace), and the second waits its turn instead of writing without the lock, which the
# first's older table would then have replaced. Both results land.
#   slow_lock_test.sh ENTER
set -euo pipefail
enter=$(realpath "$1")
scratch=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run="$scratch/run"
mkdir "$run"
printf '[{"name": "OLD", "score": 9}]' >"$run/highscores.json"

strace -f --seccomp-bpf -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=11000000:when=1 \
  "$enter" "$run" slow 20 2>"$scratch/slow.err" &
pids+=($!)
slow=$!
# The slow writer holds the lock once its temporary file exists.
for _ in $(seq 300); do
  compgen -G "$run/.highscores.json.gluttle-*.tmp" >/dev/null && break
  sleep 0.1
done
compgen -G "$run/.highscores.json.gluttle-*.tmp" >/dev/null || fail "the slow write never began"
"$enter" "$run" quick 10 2>"$scratch/quick.err" &
quick=$!
pids+=("$quick")
# The order shows the wait, with no figure: a second on, the first's write is still under way
# (its sync is held 11 s) and the second game has not ended; once it has stored its result, the
# first's write is over, its temporary file renamed.
sleep 1
compgen -G "$run/.highscores.json.gluttle-*.tmp" >/dev/null ||
  fail "the first write's temporary file was gone within a second: renamed early (the test shows nothing) or removed by the second game"
kill -0 "$quick" 2>/dev/null || fail "the second game ended while the first's write was under way"
wait "$quick" || fail "the second game did not store its result: $(cat "$scratch/quick.err")"
! compgen -G "$run/.highscores.json.gluttle-*.tmp" >/dev/null ||
  fail "the second game stored its result while the first's write was under way"
wait "$slow" || fail "the slow game did not store its result: $(cat "$scratch/slow.err")"
pids=()
expected='[{"name": "SLOW", "score": 20}, {"name": "QUICK", "score": 10}, {"name": "OLD", "score": 9}]'
table=$(cat "$run/highscores.json")
[ "$table" = "$expected" ] || fail "the table holds $table"
[ ! -s "$scratch/slow.err" ] && [ ! -s "$scratch/quick.err" ] || fail "a game wrote to stderr"
echo "scores slow lock: 1 passed, 0 failed"
