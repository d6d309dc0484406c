#pragma once

// What lies on the floor changes two ways: the avatar takes what is in its cell, and while a game
// is played an item appears on empty floor every five seconds.

#include <cstdint>
#include <vector>

#include "game/game.hpp"

constexpr int DOT_POINTS = 10;
constexpr std::int64_t RESPAWN_INTERVAL_MS = 5000;
// Where each item's share of a roll in [0, 1) ends: the items take the rolls in the order of
// their codes, each from where the one before ended (puzzle 0.85, reward 0.10, poison 0.05);
// what is no item takes none. A new code is decided here, where the compiler asks for it.
constexpr double roll_below(TileCode code) {
  switch (code) {
    case TILE_PUZZLE: return 0.85;
    case TILE_REWARD: return 0.95;
    case TILE_POISON: return 1.0;
    case TILE_DOT:
    case TILE_WALL:
    case TILE_EMPTY: return 0.0;
  }
  return 0.0;
}

// The avatar takes what lies in its cell (the cell of its top-left corner): a dot scores and
// asks for the dot tone; an item is left in `outcome.item_taken` for its effect. The cell is
// emptied.
void take_pickup(Game& game);

// In PLAYING, once more than the interval has passed since the last placement, places one item
// on a random empty cell.
void respawn_item(Game& game);

// Every empty cell, row by row; the pen and the closed pockets included.
std::vector<GridCell> respawn_candidates(const Grid& grid);

// The item a roll in [0, 1) places.
TileCode item_for_roll(double roll);
