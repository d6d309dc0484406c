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
start=$(date +%s%N)
"$enter" "$run" quick 10 2>"$scratch/quick.err" || fail "the second game did not store its result: $(cat "$scratch/quick.err")"
waited_ms=$((($(date +%s%N) - start) / 1000000))
wait "$slow" || fail "the slow game did not store its result: $(cat "$scratch/slow.err")"
pids=()
# Unless the second waited for the first, the first's older table would have replaced its result.
[ "$waited_ms" -ge 10000 ] || fail "the second game waited only $waited_ms ms: the test shows nothing"
expected='[{"name": "SLOW", "score": 20}, {"name": "QUICK", "score": 10}, {"name": "OLD", "score": 9}]'
table=$(cat "$run/highscores.json")
[ "$table" = "$expected" ] || fail "the table holds $table"
[ ! -s "$scratch/slow.err" ] && [ ! -s "$scratch/quick.err" ] || fail "a game wrote to stderr"
echo "scores slow lock: 1 passed, 0 failed (the second game waited $waited_ms ms)"
