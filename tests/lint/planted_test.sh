#!/usr/bin/env bash
# A rule of scripts/lint passes on the game's own sources and catches a fault planted in a copy
# of them, naming it:
#   planted_test.sh raw      an SDL_FillRect in a screen's drawing
#   planted_test.sh layers   the maze including the frame above it, and a folder left out of the
#                            list of layers
set -euo pipefail
cd "$(dirname "$0")/../.."
rule=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0

bash scripts/lint "$rule" src >/dev/null ||
  { echo "FAIL: lint $rule fails on the game's own sources"; exit 1; }
passed=$((passed + 1))

# caught WHAT NEEDLE PLANT: PLANT changes a fresh copy in $scratch/src; the rule must fail on it
# and print NEEDLE.
caught() {
  rm -rf "$scratch/src"
  cp -r src "$scratch/src"
  eval "$3"
  if bash scripts/lint "$rule" "$scratch/src" >"$scratch/out" 2>&1; then
    echo "FAIL: lint $rule passed $1"
    exit 1
  fi
  grep -q "$2" "$scratch/out" || { echo "FAIL: lint $rule did not name $1: $(cat "$scratch/out")"; exit 1; }
  passed=$((passed + 1))
}

case "$rule" in
  raw)
    caught "an SDL_FillRect in a screen" "$scratch/src/shell/screens.cpp:.*SDL_FillRect" \
      'echo "void stray(SDL_Surface* s) { SDL_FillRect(s, nullptr, 0); }" >>"$scratch/src/shell/screens.cpp"'
    ;;
  layers)
    caught "the maze including the frame" "maze/ includes shell/" \
      'sed -i "1i #include \"shell/frame.hpp\"" "$scratch/src/maze/grid.cpp"'
    caught "a folder outside the list" "extra/ has no place" \
      'mkdir "$scratch/src/extra" && echo "#include \"game/game.hpp\"" >"$scratch/src/extra/extra.hpp"'
    ;;
  *) echo "usage: planted_test.sh raw | layers" >&2; exit 2 ;;
esac
echo "lint $rule: $passed passed, 0 failed"
