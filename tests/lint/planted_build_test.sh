#!/usr/bin/env bash
# A plain configure and build of a copy of the sources, with a fault planted, fails and names
# every place that must decide for what was planted:
#   planted_build_test.sh state   a state appended to the list of states
#   planted_build_test.sh item    a tile code appended to TileCode
#   planted_build_test.sh shape   a kind of shape with no box or painting of its own, and with no
#                                 row in the test that paints every kind
# One scratch build serves every plant of a run; each plant starts from the sources as they are.
set -euo pipefail
# The compiler's messages in plain ASCII quotes, as the checks below read them.
export LC_ALL=C
cd "$(dirname "$0")/../.."
what=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tree"
tar -cf - --exclude='./build*' --exclude=./.git . | tar -xf - -C "$scratch/tree"
# The default configuration a player gets: no GLUTTLE_WERROR, no tests.
cmake -S "$scratch/tree" -B "$scratch/build" -G "Unix Makefiles" >/dev/null
passed=0

# caught WHAT FILE PLANT OBJECTS PLACE...: PLANT changes FILE (a path under src/) in the copy;
# building the core's OBJECTS (a space-separated list of the sources that hold the places, as
# the build's own object targets: "src/shell/frame.cpp.o") must fail with an error inside each
# PLACE, a "file|function" pair (an extended regular expression for the function's name as the
# compiler prints it). Only those objects are built, since the rest of the core cannot hold a
# place and a whole build costs minutes. FILE is restored afterwards.
caught() {
  local what=$1 file=$2 plant=$3 objects=$4
  shift 4
  cp "$scratch/tree/$file" "$scratch/kept"
  (cd "$scratch/tree" && eval "$plant")
  # shellcheck disable=SC2086
  if make -C "$scratch/build" -k -j"$(nproc)" $objects >"$scratch/out" 2>&1; then
    echo "FAIL: the build passed $what"
    exit 1
  fi
  named "$what" "$@"
  cp "$scratch/kept" "$scratch/tree/$file"
}

# named WHAT PLACE...: the last build's output has an error at each PLACE: "FILE|FUNCTION" for an
# error inside that function (gcc prints "FILE: In function '...FUNCTION(...)':" before the
# errors inside it), or an extended regular expression that an error line matches.
named() {
  local what=$1 place
  shift
  for place in "$@"; do
    if [[ "$place" == *"|"* ]]; then
      grep -A2 -E "${place%%|*}: In (member )?function '[^']*${place#*|}\(" "$scratch/out" |
        grep -q 'error:' && { passed=$((passed + 1)); continue; }
    else
      grep -E 'error:' "$scratch/out" | grep -qE "$place" && { passed=$((passed + 1)); continue; }
    fi
    echo "FAIL: the build did not name $place for $what:"
    grep -E 'error' "$scratch/out" | sort -u | head -20
    exit 1
  done
}

case "$what" in
  state)
    # The states are listed once; the plant adds one to the list, and every switch that decides
    # for each state must fail: the game's, then, with tests configured, the random player's.
    plant='sed -i "s/^  STATE(VICTORY)$/  STATE(VICTORY) STATE(PLANTED)/" src/game/game.hpp'
    caught "a state appended to GameState" src/game/game.hpp "$plant" \
      "src/game/game.cpp.o src/shell/frame.cpp.o src/rules/keys.cpp.o" \
      'src/game/game.hpp|state_kind' \
      'src/shell/frame.cpp|update' 'src/shell/frame.cpp|draw' 'src/rules/keys.cpp|handle_key'
    cmake -S "$scratch/tree" -B "$scratch/build" -DBUILD_TESTING=ON >/dev/null
    cp "$scratch/tree/src/game/game.hpp" "$scratch/kept"
    (cd "$scratch/tree" && eval "$plant")
    if make -C "$scratch/build/tests" -k __/fuzz/game_soak.o >"$scratch/out" 2>&1; then
      echo "FAIL: the soak built with a state its random player does not decide for"
      exit 1
    fi
    named "a state the random player does not decide for" \
      'fuzz/random_player.hpp|Player::act' 'fuzz/random_player.hpp|Player::on_new_state'
    cp "$scratch/kept" "$scratch/tree/src/game/game.hpp"
    ;;
  item)
    # A tile code added fails the build at every place that decides for each code: its count,
    # whether it is an item, its look, its share of the placement's rolls, what taking it does
    # and what it starts.
    caught "a tile code added to TileCode" src/maze/grid.hpp \
      'sed -i "s/^  TILE_POISON = 5,$/  TILE_POISON = 5,\n  TILE_PLANTED = 6,/" src/maze/grid.hpp' \
      "src/maze/grid.cpp.o src/rules/pickups.cpp.o src/shell/frame.cpp.o" \
      'src/maze/grid.hpp|count_tile_codes' 'src/maze/grid.hpp|is_item' \
      'src/maze/grid.cpp|look_of' 'src/rules/pickups.hpp|roll_below' \
      'src/rules/pickups.cpp|take_pickup' 'src/shell/frame.cpp|hand_over'
    ;;
  shape)
    # A kind with no box or painting fails the kit; with tests configured, a kind with no row of
    # random numbers fails the test that paints every kind.
    plant='sed -i "s/^\(using ShapeKind = std::variant<\)/struct PlantedShape {\n  friend bool operator==(const PlantedShape\&, const PlantedShape\&) = default;\n};\n\1PlantedShape, /" src/draw/picture.hpp'
    caught "a kind of shape without its box and painting" src/draw/picture.hpp "$plant" \
      src/draw/draw.cpp.o \
      "src/draw/draw.cpp:[0-9]+:[0-9]+: error: no matching function for call to .box_of\(const PlantedShape&" \
      "src/draw/draw.cpp:[0-9]+:[0-9]+: error: no matching function for call to .paint\(const PlantedShape&"
    cmake -S "$scratch/tree" -B "$scratch/build" -DBUILD_TESTING=ON >/dev/null
    cp "$scratch/tree/src/draw/picture.hpp" "$scratch/kept"
    (cd "$scratch/tree" && eval "$plant")
    if make -C "$scratch/build/tests" -k draw/shape_box_test.cpp.o >"$scratch/out" 2>&1; then
      echo "FAIL: the box test built with a kind of shape it has no row for"
      exit 1
    fi
    named "a kind of shape without its row in the box test" \
      "tests/draw/shape_box_test.cpp:[0-9]+:[0-9]+: error: no matching function for call to .any\(std::type_identity<PlantedShape>"
    cp "$scratch/kept" "$scratch/tree/src/draw/picture.hpp"
    ;;
  *) echo "usage: planted_build_test.sh state | item | shape" >&2; exit 2 ;;
esac
echo "planted build $what: $passed passed, 0 failed"
