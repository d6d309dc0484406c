#pragma once

// What lies on the floor changes two ways: the avatar takes what is in its cell, and while a game
// is played an item appears on empty floor every five seconds.

#include <cstdint>
#include <vector>

#include "game/game.hpp"

constexpr int DOT_POINTS = 10;
constexpr std::int64_t RESPAWN_INTERVAL_MS = 5000;
// A roll in [0, 1) below the first bound places a puzzle item, below the second a reward item,
// otherwise a poison item: chances of 0.85, 0.10 and 0.05.
constexpr double PUZZLE_BELOW = 0.85;
constexpr double REWARD_BELOW = 0.95;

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
