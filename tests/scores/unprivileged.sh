#!/usr/bin/env bash
# Root may read and write anywhere, so as root the unreadable-file and read-only-directory cases
# of the table's tests would only be skipped. Run those cases as an ordinary user instead:
# nobody, from a copy of the test program that nobody can reach.
#   unprivileged.sh GLUTTLE_TESTS
set -euo pipefail
tests=$(realpath "$1")
filter='Highscores/SaveFailure.*:Highscores/UnreadableTable.*:ScoreFolder.LoadOfAnUnreadableFileGivesAnEmptyTable'
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$scratch"
  cp "$tests" "$scratch/tests"
  mkdir "$scratch/tmp"
  chown 65534:65534 "$scratch/tmp"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR="$scratch/tmp" "$scratch/tests")
else
  run=("$tests")
fi
(cd "$scratch" && "${run[@]}" --gtest_filter="$filter") >"$scratch/out" 2>&1 || {
  cat "$scratch/out"
  exit 1
}
# The cases this is for must have run, not been skipped.
for case in Highscores/SaveFailure.ReportsOneLineAndChangesNothing/ReadOnlyFolder \
  Highscores/UnreadableTable.IsKeptAsideByTheNextSave/NoReadPermission \
  ScoreFolder.LoadOfAnUnreadableFileGivesAnEmptyTable; do
  grep -q "^\[       OK \] $case " "$scratch/out" || {
    cat "$scratch/out"
    echo "FAIL: $case did not run"
    exit 1
  }
done
echo "unprivileged: 1 passed, 0 failed"
