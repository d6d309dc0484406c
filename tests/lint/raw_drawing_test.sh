#!/usr/bin/env bash
# The raw-drawing rule of scripts/lint: it passes on the game's own sources, and fails on a copy
# of them with one SDL_FillRect planted in a screen's drawing.
#   raw_drawing_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash scripts/lint raw src >/dev/null || { echo "FAIL: the rule fails on the game's own sources"; exit 1; }
cp -r src "$scratch/src"
echo 'void stray(SDL_Surface* s) { SDL_FillRect(s, nullptr, 0); }' >>"$scratch/src/shell/screens.cpp"
if bash scripts/lint raw "$scratch/src" >"$scratch/out" 2>&1; then
  echo "FAIL: a planted SDL_FillRect in a screen passed the rule"
  exit 1
fi
grep -q "$scratch/src/shell/screens.cpp:.*SDL_FillRect" "$scratch/out" ||
  { echo "FAIL: the rule did not name the planted line: $(cat "$scratch/out")"; exit 1; }
echo "lint raw drawing: 2 passed, 0 failed"
