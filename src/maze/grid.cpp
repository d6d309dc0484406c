#include "maze/grid.hpp"

#include <algorithm>
#include <numeric>

#include "draw/draw.hpp"

namespace {

constexpr int DOT_RADIUS = 3;
constexpr int PUZZLE_RADIUS = 5;  // poison items too
constexpr int REWARD_RADIUS = 7;

// What each tile code looks like in its square; a new code is decided here, where the compiler
// asks for it. Puzzle and poison items look the same on purpose: the player cannot tell them
// apart.
constexpr TileLook look_of(TileCode code) {
  switch (code) {
    case TILE_WALL: return {TileLook::Kind::OUTLINE, BLUE, 0};
    case TILE_DOT: return {TileLook::Kind::DISC, WHITE, DOT_RADIUS};
    case TILE_PUZZLE:
    case TILE_POISON: return {TileLook::Kind::DISC, RED, PUZZLE_RADIUS};
    case TILE_REWARD: return {TileLook::Kind::DISC, GREEN, REWARD_RADIUS};
    case TILE_EMPTY: return {};
  }
  return {};
}

constexpr TileSet MAZE_TILES = [] {
  TileSet tiles{.size = TILE_SIZE, .columns = GRID_COLUMNS};
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    tiles.looks[code] = look_of(static_cast<TileCode>(code));
  }
  return tiles;
}();

constexpr TileCode D = TILE_DOT;
constexpr TileCode W = TILE_WALL;
constexpr TileCode E = TILE_EMPTY;
constexpr TileCode P = TILE_PUZZLE;
constexpr TileCode R = TILE_REWARD;
constexpr TileCode X = TILE_POISON;

}  // namespace

// clang-format off
const Grid MAP_TEMPLATE = {{
    {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W},
    {W, R, D, D, P, D, X, D, D, W, D, D, X, D, P, D, D, R, W},
    {W, D, W, W, D, W, W, W, D, W, D, W, W, W, D, W, W, D, W},
    {W, P, W, W, D, W, W, W, D, W, D, W, W, W, D, W, W, P, W},
    {W, D, D, X, D, D, D, D, D, D, D, D, D, D, X, D, D, D, W},
    {W, D, W, W, D, W, D, W, W, W, W, W, D, W, D, W, W, D, W},
    {W, D, D, D, D, W, D, D, D, W, D, D, D, W, D, D, D, D, W},
    {W, W, W, W, D, W, W, W, E, W, E, W, W, W, D, W, W, W, W},
    {E, E, E, W, D, W, E, E, E, E, E, E, E, W, D, W, E, E, E},
    {W, W, W, W, D, W, E, W, W, E, W, W, E, W, D, W, W, W, W},
    {E, E, E, E, D, E, E, W, E, E, E, W, E, E, D, E, E, E, E},
    {W, W, W, W, D, W, E, W, W, W, W, W, E, W, D, W, W, W, W},
    {E, E, E, W, D, W, E, E, E, E, E, E, E, W, D, W, E, E, E},
    {W, W, W, W, D, W, E, W, W, W, W, W, E, W, D, W, W, W, W},
    {W, D, D, D, D, D, D, D, D, W, D, D, D, D, D, D, D, D, W},
    {W, D, W, W, D, W, W, W, D, W, D, W, W, W, D, W, W, D, W},
    {W, R, P, X, D, D, D, D, D, E, D, D, D, D, D, X, P, R, W},
    {W, W, D, W, D, W, D, W, W, W, W, W, D, W, D, W, D, W, W},
    {W, D, D, D, D, W, D, D, D, W, D, D, D, W, D, D, D, D, W},
    {W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W},
}};
// clang-format on

bool is_enterable(const Grid& grid, GridCell cell) {
  const int rows = static_cast<int>(grid.size());
  const int columns = static_cast<int>(grid[0].size());
  if (cell.column < 0 || cell.column >= columns || cell.row < 0 || cell.row >= rows) return false;
  return grid[cell.row][cell.column] != TILE_WALL;
}

GridCell cell_at_pixel(int x, int y) { return {floor_div(x, TILE_SIZE), floor_div(y, TILE_SIZE)}; }

int offset_x_for_width(int window_width) {
  return floor_div(window_width - GRID_COLUMNS * TILE_SIZE, 2);
}

void draw_grid(const Grid& grid, Canvas& canvas, int left, int top) {
  static_assert(
      GRID_COLUMNS * TileSet::TILE_BITS <= 64 && TILE_CODE_COUNT <= 1 << TileSet::TILE_BITS,
      "a row's codes fit one key");
  for (int row = 0; row < GRID_ROWS; ++row) {
    const std::uint64_t codes = std::accumulate(
        grid[row].begin(), grid[row].end(), std::uint64_t{0},
        [](std::uint64_t sum, TileCode code) { return sum << TileSet::TILE_BITS | code; });
    draw_tile_row(canvas, MAZE_TILES, left, top + row * TILE_SIZE, codes);
  }
}
