#include "maze/grid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support.hpp"

namespace {

bool in_a_pocket(int column, int row) {
  return (row == 8 || row == 12) && (column <= 2 || column >= GRID_COLUMNS - 3);
}

}  // namespace

// The same on both sides of the middle column, items included, but for the two poison items of
// row 4, which stand one column off each other's mirror place.
TEST(Template, MirrorsAboutTheMiddleColumnAndOpensOnlyAtTheSidePassages) {
  for (int r = 0; r < GRID_ROWS; ++r) {
    for (int c = 0; c < GRID_COLUMNS; ++c) {
      const TileCode mirror = MAP_TEMPLATE[r][GRID_COLUMNS - 1 - c];
      if (r == 4 && (c == 3 || c == 4 || c == 14 || c == 15)) {
        EXPECT_EQ(int(MAP_TEMPLATE[r][c]), c == 3 || c == 14 ? TILE_POISON : TILE_DOT) << c;
      } else {
        EXPECT_EQ(int(MAP_TEMPLATE[r][c]), int(mirror)) << "cell (" << c << ", " << r << ")";
      }
    }
    const bool open_row = r == 8 || r == 10 || r == 12;
    EXPECT_EQ(MAP_TEMPLATE[r][0] == TILE_WALL, !open_row) << "row " << r;
  }
  for (int c = 0; c < GRID_COLUMNS; ++c) {
    EXPECT_EQ(MAP_TEMPLATE[0][c], TILE_WALL);
    EXPECT_EQ(MAP_TEMPLATE[GRID_ROWS - 1][c], TILE_WALL);
  }
}

// From the avatar's start every dot and every item can be reached, so a game can be won and
// every encounter met, and a new game offers each kind of item. The only floor no actor reaches
// is the four closed pockets of the side rows; the rest is one region of 176 cells, so a wall
// opened or closed anywhere shows in its size.
TEST(Template, EveryDotAndItemIsReachableAndOnlyThePocketsAreNot) {
  const Game game = test_game();
  ASSERT_EQ(game.MAP, MAP_TEMPLATE);
  const CellMarks reachable = reachable_from(game.MAP, game.gluttle.get_grid_pos());
  int reached = 0;
  int of_code[TILE_CODE_COUNT] = {};
  for (int r = 0; r < GRID_ROWS; ++r) {
    for (int c = 0; c < GRID_COLUMNS; ++c) {
      const TileCode code = MAP_TEMPLATE[r][c];
      ++of_code[code];
      reached += reachable[r][c];
      if (code == TILE_WALL) continue;
      EXPECT_EQ(reachable[r][c], !in_a_pocket(c, r)) << "cell (" << c << ", " << r << ")";
      if (code != TILE_EMPTY) {
        EXPECT_TRUE(reachable[r][c]) << "item " << int(code) << " at (" << c << ", " << r << ")";
      }
    }
  }
  EXPECT_EQ(reached, 176);
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    EXPECT_GT(of_code[code], 0) << "no tile " << code;
  }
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
