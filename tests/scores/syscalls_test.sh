#!/usr/bin/env bash
# One save, watched through its system calls: the temporary file is made new (O_CREAT|O_EXCL, so
# no file or link of that name is ever written through), written, synced and closed before it is
# renamed over the table, and the folder is synced after the rename, so that a power cut leaves
# the old table or the new one, whole.
#   syscalls_test.sh ENTER
set -euo pipefail
enter=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/  trace: /' "$scratch/trace" >&2
  exit 1
}
mkdir "$scratch/run"
printf '[{"name": "OLD", "score": 9}]' >"$scratch/run/highscores.json"
strace -qq -o "$scratch/trace" -e trace=open,openat,write,fsync,fdatasync,close,rename,renameat,renameat2 \
  "$enter" "$scratch/run" ace 5
[ "$(cat "$scratch/run/highscores.json")" = '[{"name": "OLD", "score": 9}, {"name": "ACE", "score": 5}]' ] ||
  fail "the table holds $(cat "$scratch/run/highscores.json")"

# The calls from the temporary's creation on, one a line, with the descriptors they name.
open_line=$(grep -n 'open.*\.highscores\.json\.gluttle-[A-Za-z0-9]*\.tmp"' "$scratch/trace" | head -n1) ||
  fail "no temporary file was opened"
case "$open_line" in
  *O_CREAT*O_EXCL* | *O_EXCL*O_CREAT*) ;;
  *) fail "the temporary was not made with O_CREAT|O_EXCL: ${open_line#*:}" ;;
esac
fd=$(sed -n 's/.*= \([0-9][0-9]*\)$/\1/p' <<<"$open_line")
[ -n "$fd" ] || fail "the temporary's open failed: ${open_line#*:}"
from=${open_line%%:*}
# The folder, held open for its lock from before the temporary was made.
folder_fd=$(head -n "$from" "$scratch/trace" | grep "O_DIRECTORY" | grep -F "\"$scratch/run\"" |
  sed -n 's/.*= \([0-9][0-9]*\)$/\1/p' | head -n1)
[ -n "$folder_fd" ] || fail "the folder was not open before the temporary was made"
# From the temporary's creation on: W(rite), S(ync) and C(lose) of the temporary, R(ename) over the
# table, D for a sync of the folder after the rename.
steps=$(tail -n +"$((from + 1))" "$scratch/trace" | awk -v fd="$fd" -v dir="$folder_fd" '
  $0 ~ "^write\\(" fd ","                       { out = out "W"; next }
  $0 ~ "^f(data)?sync\\(" fd "\\)"              { out = out "S"; next }
  $0 ~ "^close\\(" fd "\\)" && !closed          { out = out "C"; closed = 1; next }
  $0 ~ "^rename(at2?)?\\(.*gluttle-.*/highscores\\.json\"" { out = out "R"; renamed = 1; next }
  renamed && $0 ~ "^f(data)?sync\\(" dir "\\)"  { out = out "D"; next }
  END { print out }')
[[ "$steps" =~ ^W+SCRD$ ]] ||
  fail "the save went $steps, not written, synced, closed, renamed, folder synced (W+SCRD)"
echo "scores syscalls: 1 passed, 0 failed"
