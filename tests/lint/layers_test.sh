#!/usr/bin/env bash
# The layers rule of scripts/lint: it passes on the game's own sources, and fails on a copy of
# them where the maze includes the frame above it, and on one with a folder left out of the list.
#   layers_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash scripts/lint layers src >/dev/null || { echo "FAIL: the rule fails on the game's own sources"; exit 1; }

cp -r src "$scratch/up"
sed -i '1i #include "shell/frame.hpp"' "$scratch/up/maze/grid.cpp"
if bash scripts/lint layers "$scratch/up" >"$scratch/out" 2>&1; then
  echo "FAIL: the maze including the frame passed the rule"
  exit 1
fi
grep -q "maze/ includes shell/" "$scratch/out" ||
  { echo "FAIL: the rule did not name the upward include: $(cat "$scratch/out")"; exit 1; }

cp -r src "$scratch/new"
mkdir "$scratch/new/extra"
echo '#include "game/game.hpp"' >"$scratch/new/extra/extra.hpp"
if bash scripts/lint layers "$scratch/new" >"$scratch/out" 2>&1; then
  echo "FAIL: a folder outside the list of layers passed the rule"
  exit 1
fi
grep -q "extra/ has no place" "$scratch/out" ||
  { echo "FAIL: the rule did not name the unlisted folder: $(cat "$scratch/out")"; exit 1; }
echo "lint layers: 3 passed, 0 failed"
