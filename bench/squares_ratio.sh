#!/usr/bin/env bash
# The squares (bench/squares.cpp) over the squares as one would first write them
# (bench/plain_squares.cpp), side by side in one Xvfb for the same wall time, so that the game is
# measured against a reference no dearer than the plain program of its shape.
#   bench/squares_ratio.sh [BUILD_DIR [SECONDS [ROUNDS]]]   (default: build 20 3)
source "$(dirname "$0")/../tests/e2e/lib.sh"
BUILD=$(realpath "${1:-build}")
SECONDS_EACH=${2:-20}
ROUNDS=${3:-3}
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
start_xvfb 3840x1080x24
for size in ${SIZES:-600x720 1920x1080}; do
  w=${size%x*} h=${size#*x}
  for round in $(seq "$ROUNDS"); do
    "$BUILD/bench/gluttle_squares" "$w" "$h" &
    squares=$!
    "$BUILD/bench/gluttle_plain_squares" "$w" "$h" &
    plain=$!
    for name in "Gluttle squares" "Gluttle plain squares"; do
      timeout 20 xdotool search --sync --onlyvisible --name "^$name\$" >/dev/null ||
        fail "the $name window did not appear"
    done
    xdotool windowmove "$(xdotool search --name '^Gluttle plain squares$' | head -n1)" 1920 0
    sleep 1
    s0=$(cpu_ns "$squares") p0=$(cpu_ns "$plain")
    sleep "$SECONDS_EACH"
    s1=$(cpu_ns "$squares") p1=$(cpu_ns "$plain")
    kill "$squares" "$plain"
    wait "$squares" "$plain" 2>/dev/null || true
    awk -v s=$((s1 - s0)) -v p=$((p1 - p0)) -v t="$SECONDS_EACH" -v size="$size" -v r="$round" \
      'BEGIN {printf "%s, round %d: squares %.2f%% of a core, plain %.2f%%, squares over plain %.2f\n",
              size, r, s / t / 1e7, p / t / 1e7, s / p}'
  done
done
