#pragma once

#include <array>
#include <cstdint>

#include "draw/picture.hpp"

enum TileCode : std::uint8_t {
  TILE_DOT = 0,
  TILE_WALL = 1,
  TILE_EMPTY = 2,
  TILE_PUZZLE = 3,
  TILE_REWARD = 4,
  TILE_POISON = 5,
};

// How many tile codes there are, for whatever is sized or counted by code. The switch names
// every code and has no default, so a code added to the enum fails the build here (-Wswitch)
// until it is named, and naming it counts it.
constexpr int count_tile_codes() {
  int count = 0;
  for (;; ++count) {
    switch (static_cast<TileCode>(count)) {
      case TILE_DOT:
      case TILE_WALL:
      case TILE_EMPTY:
      case TILE_PUZZLE:
      case TILE_REWARD:
      case TILE_POISON: continue;
    }
    return count;
  }
}
constexpr int TILE_CODE_COUNT = count_tile_codes();

// Whether the code is an item, which the placement lays on the floor and the avatar takes for
// its effect; a new code is decided here, where the compiler asks for it.
constexpr bool is_item(TileCode code) {
  switch (code) {
    case TILE_PUZZLE:
    case TILE_REWARD:
    case TILE_POISON: return true;
    case TILE_DOT:
    case TILE_WALL:
    case TILE_EMPTY: return false;
  }
  return false;
}

constexpr int GRID_COLUMNS = 19;
constexpr int GRID_ROWS = 20;
constexpr int TILE_SIZE = 28;
constexpr int OFFSET_Y = 50;

struct GridCell {
  int column;
  int row;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct Direction {
  int dx;
  int dy;
  friend bool operator==(const Direction&, const Direction&) = default;
};

constexpr Direction STAND{0, 0};
constexpr Direction LEFT{-1, 0};
constexpr Direction RIGHT{1, 0};
constexpr Direction UP{0, -1};
constexpr Direction DOWN{0, 1};

// Indexed row first: grid[row][column]. A value type, so copying the template gives a working
// grid that shares nothing with it.
using Grid = std::array<std::array<TileCode, GRID_COLUMNS>, GRID_ROWS>;

extern const Grid MAP_TEMPLATE;

// Inside the grid and not a wall. Cells outside the grid are never read.
bool is_enterable(const Grid& grid, GridCell cell);

// The cell holding a maze-pixel position, rounding down also for negative coordinates.
GridCell cell_at_pixel(int x, int y);

// Screen x of the maze's left edge: the maze is centred, and may start left of a narrow window.
int offset_x_for_width(int window_width);

// Draws every cell; (left, top) is the screen position of maze pixel (0, 0).
void draw_grid(const Grid& grid, Canvas& canvas, int left, int top);
