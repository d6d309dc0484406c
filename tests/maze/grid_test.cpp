#include "maze/grid.hpp"

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>

namespace {

std::map<TileCode, int> count_codes(const Grid& grid) {
  std::map<TileCode, int> counts;
  for (const auto& row : grid)
    for (TileCode code : row) ++counts[code];
  return counts;
}

std::set<std::pair<int, int>> cells_with(const Grid& grid, TileCode code) {
  std::set<std::pair<int, int>> cells;
  for (int r = 0; r < GRID_ROWS; ++r)
    for (int c = 0; c < GRID_COLUMNS; ++c)
      if (grid[r][c] == code) cells.insert({c, r});
  return cells;
}

}  // namespace

TEST(Template, HoldsTheLayoutsCountsAndItems) {
  const auto counts = count_codes(MAP_TEMPLATE);
  EXPECT_EQ(counts.at(TILE_WALL), 192);
  EXPECT_EQ(counts.at(TILE_DOT), 121);
  EXPECT_EQ(counts.at(TILE_EMPTY), 51);
  EXPECT_EQ(counts.at(TILE_PUZZLE), 6);
  EXPECT_EQ(counts.at(TILE_REWARD), 4);
  EXPECT_EQ(counts.at(TILE_POISON), 6);

  using Cells = std::set<std::pair<int, int>>;
  EXPECT_EQ(cells_with(MAP_TEMPLATE, TILE_PUZZLE),
            (Cells{{4, 1}, {14, 1}, {1, 3}, {17, 3}, {2, 16}, {16, 16}}));
  EXPECT_EQ(cells_with(MAP_TEMPLATE, TILE_REWARD), (Cells{{1, 1}, {17, 1}, {1, 16}, {17, 16}}));
  EXPECT_EQ(cells_with(MAP_TEMPLATE, TILE_POISON),
            (Cells{{6, 1}, {12, 1}, {3, 4}, {14, 4}, {3, 16}, {15, 16}}));
}

TEST(Template, WallsMirrorAboutTheMiddleColumnAndOpenOnlyAtTheSidePassages) {
  for (int r = 0; r < GRID_ROWS; ++r) {
    for (int c = 0; c < GRID_COLUMNS; ++c) {
      EXPECT_EQ(MAP_TEMPLATE[r][c] == TILE_WALL, MAP_TEMPLATE[r][18 - c] == TILE_WALL)
          << "cell (" << c << ", " << r << ")";
    }
    const bool open_row = r == 8 || r == 10 || r == 12;
    EXPECT_EQ(MAP_TEMPLATE[r][0] == TILE_WALL, !open_row) << "row " << r;
  }
  for (int c = 0; c < GRID_COLUMNS; ++c) {
    EXPECT_EQ(MAP_TEMPLATE[0][c], TILE_WALL);
    EXPECT_EQ(MAP_TEMPLATE[19][c], TILE_WALL);
  }
}

// From the avatar's start every dot can be reached, and exactly the 12 pocket cells cannot.
TEST(Template, EveryDotIsReachableAndOnlyThePocketsAreNot) {
  std::set<std::pair<int, int>> seen{{9, 16}};
  std::queue<GridCell> todo;
  todo.push({9, 16});
  while (!todo.empty()) {
    const GridCell here = todo.front();
    todo.pop();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const GridCell next{here.column + dx, here.row + dy};
      if (is_enterable(MAP_TEMPLATE, next) && seen.insert({next.column, next.row}).second) {
        todo.push(next);
      }
    }
  }
  EXPECT_EQ(seen.size(), 176u);
  for (const auto& dot : cells_with(MAP_TEMPLATE, TILE_DOT)) EXPECT_TRUE(seen.count(dot));
  for (int r : {8, 12})
    for (int c : {0, 1, 2, 16, 17, 18}) EXPECT_FALSE(seen.count({c, r})) << c << ", " << r;
}

TEST(Grid, BoundsRule) {
  struct Case {
    GridCell cell;
    bool enterable;
  };
  const Case cases[] = {
      {{0, 10}, true},  {{18, 10}, true}, {{-1, 10}, false}, {{19, 10}, false},
      {{9, -1}, false}, {{9, 20}, false}, {{0, 0}, false},   {{9, 16}, true},
      {{2, 1}, true},   {{4, 1}, true},   {{1, 1}, true},    {{-100, -100}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_enterable(MAP_TEMPLATE, c.cell), c.enterable)
        << "(" << c.cell.column << ", " << c.cell.row << ")";
  }
}

TEST(Grid, OffsetXRoundsTowardNegativeInfinity) {
  const std::pair<int, int> cases[] = {{600, 34}, {601, 34},  {532, 0},   {533, 0},
                                       {531, -1}, {500, -16}, {800, 134}, {1, -266}};
  for (auto [width, offset] : cases) EXPECT_EQ(offset_x_for_width(width), offset) << width;
}

TEST(Grid, CellOfRoundsDown) {
  EXPECT_EQ(cell_at_pixel(0, 0), (GridCell{0, 0}));
  EXPECT_EQ(cell_at_pixel(27, 55), (GridCell{0, 1}));
  EXPECT_EQ(cell_at_pixel(28, 56), (GridCell{1, 2}));
  EXPECT_EQ(cell_at_pixel(-1, -28), (GridCell{-1, -1}));
  EXPECT_EQ(cell_at_pixel(-29, 0), (GridCell{-2, 0}));
}
