#include "maze/grid.hpp"

#include <algorithm>
#include <numeric>

#include "draw/draw.hpp"
#include "draw/sketch.hpp"

namespace {

constexpr int DOT_RADIUS = 3;
constexpr int PUZZLE_RADIUS = 5;  // poison items too
constexpr int REWARD_RADIUS = 7;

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

GridCell cell_of(int x, int y) { return {floor_div(x, TILE_SIZE), floor_div(y, TILE_SIZE)}; }

int offset_x_for_width(int window_width) {
  return floor_div(window_width - GRID_COLUMNS * TILE_SIZE, 2);
}

void draw_grid(const Grid& grid, SDL_Surface* surface, int left, int top) {
  constexpr int half = TILE_SIZE / 2;
  // Every cell draws inside its own square: only the cells the clip rectangle reaches can show.
  const SDL_Rect& clip = surface->clip_rect;
  const int first_row = std::max(0, floor_div(clip.y - top, TILE_SIZE));
  const int last_row = std::min(GRID_ROWS - 1, floor_div(clip.y + clip.h - 1 - top, TILE_SIZE));
  const int first_column = std::max(0, floor_div(clip.x - left, TILE_SIZE));
  const int last_column =
      std::min(GRID_COLUMNS - 1, floor_div(clip.x + clip.w - 1 - left, TILE_SIZE));
  // A sketch is told the grid row by row: a row is drawn inside its own strip, and looks the
  // same wherever its codes are the same.
  if (Sketch* sketch = sketch_of(surface)) {
    static_assert(GRID_COLUMNS * 3 <= 64 && TILE_POISON < 8, "a row's codes fit one key");
    for (int row = first_row; row <= last_row; ++row) {
      const std::uint64_t codes =
          std::accumulate(grid[row].begin(), grid[row].end(), std::uint64_t{0},
                          [](std::uint64_t sum, TileCode code) { return sum << 3 | code; });
      sketch->note_group(surface,
                         {left, top + row * TILE_SIZE, GRID_COLUMNS * TILE_SIZE, TILE_SIZE}, codes);
    }
    return;
  }
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      const int x = left + column * TILE_SIZE;
      const int y = top + row * TILE_SIZE;
      switch (grid[row][column]) {
        case TILE_WALL: outline_rect(surface, x, y, TILE_SIZE, TILE_SIZE, BLUE); break;
        case TILE_DOT: fill_circle(surface, x + half, y + half, DOT_RADIUS, WHITE); break;
        // Puzzle and poison items look the same on purpose: the player cannot tell them apart.
        case TILE_PUZZLE:
        case TILE_POISON: fill_circle(surface, x + half, y + half, PUZZLE_RADIUS, RED); break;
        case TILE_REWARD: fill_circle(surface, x + half, y + half, REWARD_RADIUS, GREEN); break;
        case TILE_EMPTY: break;
      }
    }
  }
}
