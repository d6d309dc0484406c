#include "actors/ghost.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace {

Grid open_floor() {
  Grid grid{};
  for (auto& row : grid) row.fill(TILE_EMPTY);
  return grid;
}

Gluttle avatar_at(int column, int row, Direction dir = STAND) {
  Gluttle g(column * TILE_SIZE, row * TILE_SIZE);
  g.dir = dir;
  return g;
}

Gluttle avatar_between(int x, int y, Direction dir) {
  Gluttle g(x, y);
  g.dir = dir;
  return g;
}

// The chaser of that type from the table, moved to another cell.
Ghost ghost_of(GhostType type, int column, int row, Direction dir) {
  GhostRow from_table = GHOST_TABLE[0];
  for (const GhostRow& r : GHOST_TABLE) {
    if (r.type == type) from_table = r;
  }
  from_table.start = {column, row};
  Ghost ghost(from_table);
  ghost.dir = dir;
  return ghost;
}

}  // namespace

TEST(Ghost, ConstructorAndTheFourOfANewGame) {
  const auto ghosts = make_ghosts();
  struct Expected {
    GhostType type;
    GridCell start;
    Color color;
    GridCell corner;
  };
  const Expected expected[] = {{GhostType::RED, {9, 9}, RED, {17, 1}},
                               {GhostType::PINK, {8, 10}, PINK, {1, 1}},
                               {GhostType::BLUE, {10, 10}, CYAN, {17, 18}},
                               {GhostType::ORANGE, {9, 10}, ORANGE, {1, 18}}};
  for (int i = 0; i < 4; ++i) {
    const Ghost& g = ghosts[i];
    const Expected& e = expected[i];
    EXPECT_EQ(g.ghost_type, e.type);
    EXPECT_EQ(g.x, e.start.column * TILE_SIZE);
    EXPECT_EQ(g.y, e.start.row * TILE_SIZE);
    EXPECT_EQ(g.color, e.color);
    EXPECT_EQ(g.corner, e.corner);
    EXPECT_EQ(g.dir, UP);
    EXPECT_EQ(g.speed, 1);
  }
}

TEST(Ghost, FirstDecisionsOfANewGame) {
  auto ghosts = make_ghosts();
  const Gluttle avatar = avatar_at(9, 16);
  const Direction expected[] = {UP, RIGHT, LEFT, RIGHT};  // red, pink, blue, orange
  for (int i = 0; i < 4; ++i) {
    const int x = ghosts[i].x;
    const int y = ghosts[i].y;
    ghosts[i].update(avatar, MAP_TEMPLATE);
    EXPECT_EQ(ghosts[i].dir, expected[i]) << ghosts[i].ghost_type;
    EXPECT_EQ(ghosts[i].x, x + expected[i].dx);
    EXPECT_EQ(ghosts[i].y, y + expected[i].dy);
  }
}

TEST(Ghost, TargetCells) {
  struct Case {
    GhostType type;
    GridCell own;
    Gluttle avatar;
    GridCell target;
  };
  const Case cases[] = {
      {GhostType::RED, {5, 5}, avatar_at(3, 4, LEFT), {3, 4}},
      {GhostType::PINK, {5, 5}, avatar_at(3, 4, LEFT), {1, 4}},
      {GhostType::PINK, {5, 5}, avatar_at(9, 16), {9, 16}},     // standing: its own cell
      {GhostType::PINK, {5, 5}, avatar_at(1, 1, UP), {1, -1}},  // never clipped to the grid
      {GhostType::PINK, {5, 5}, avatar_at(17, 10, RIGHT), {19, 10}},
      {GhostType::BLUE, {5, 5}, avatar_at(3, 4, DOWN), {3, 3}},
      {GhostType::BLUE, {5, 5}, avatar_at(9, 16), {9, 16}},
      {GhostType::ORANGE, {5, 6}, avatar_at(9, 8), {1, 18}},    // 4 and 2 away: about 4.47, near
      {GhostType::ORANGE, {6, 4}, avatar_at(9, 8), {9, 8}},     // 3 and 4 away: exactly 5, far
      {GhostType::ORANGE, {9, 10}, avatar_at(9, 16), {9, 16}},  // 6 away
      // Between two cells the avatar's cell is the one holding its top-left pixel.
      {GhostType::RED, {5, 5}, avatar_between(9 * 28 - 2, 16 * 28, LEFT), {8, 16}},
      {GhostType::RED, {5, 5}, avatar_between(9 * 28 + 26, 16 * 28, RIGHT), {9, 16}},
      {GhostType::PINK, {5, 5}, avatar_between(4 * 28, 6 * 28 - 2, UP), {4, 3}},
      {GhostType::BLUE, {5, 5}, avatar_between(4 * 28, 5 * 28 + 14, DOWN), {4, 4}},
      {GhostType::ORANGE, {4, 10}, avatar_between(9 * 28 + 26, 10 * 28, RIGHT), {9, 10}},
      {GhostType::ORANGE, {4, 10}, avatar_between(9 * 28 - 2, 10 * 28, LEFT), {1, 18}},
  };
  for (const Case& c : cases) {
    const Ghost ghost = ghost_of(c.type, c.own.column, c.own.row, UP);
    EXPECT_EQ(ghost.target(c.own, c.avatar), c.target)
        << c.type << " at (" << c.own.column << ", " << c.own.row << ")";
  }
}

// Equal distances keep the earlier direction of the fixed order down, up, right, left.
TEST(Ghost, TiesGoToTheEarlierDirection) {
  struct Case {
    Direction heading;  // its reverse is not a candidate
    GridCell avatar;
    Direction chosen;
  };
  const Case cases[] = {
      {LEFT, {4, 6}, DOWN},   // down and left tie
      {DOWN, {5, 3}, RIGHT},  // right and left tie
      {RIGHT, {6, 4}, UP},    // up and right tie
      {UP, {5, 3}, UP},       // straight on is nearest
  };
  const Grid grid = open_floor();
  for (const Case& c : cases) {
    Ghost ghost = ghost_of(GhostType::RED, 5, 5, c.heading);
    ghost.update(avatar_at(c.avatar.column, c.avatar.row), grid);
    EXPECT_EQ(ghost.dir, c.chosen)
        << "avatar at (" << c.avatar.column << ", " << c.avatar.row << ")";
  }
}

TEST(Ghost, NeverTurnsBackInAnOpenCorridor) {
  // Row 14 at column 2 is walled above and below; the avatar is right behind the chaser.
  Ghost ghost = ghost_of(GhostType::RED, 2, 14, RIGHT);
  ghost.update(avatar_at(1, 14), MAP_TEMPLATE);
  EXPECT_EQ(ghost.dir, RIGHT);
  // On open floor too, the reverse is skipped even when it leads straight to the target.
  Ghost open = ghost_of(GhostType::RED, 5, 5, RIGHT);
  open.update(avatar_at(4, 5), open_floor());
  EXPECT_NE(open.dir, LEFT);
}

TEST(Ghost, TurnsBackAtTheDeadEndOfTheSidePassage) {
  Ghost ghost = ghost_of(GhostType::RED, 1, 10, LEFT);
  const Gluttle avatar = avatar_at(0, 8);
  for (int i = 0; i < 28; ++i) ghost.update(avatar, MAP_TEMPLATE);
  EXPECT_EQ(ghost.x, 0);
  EXPECT_EQ(ghost.dir, LEFT);
  ghost.update(avatar, MAP_TEMPLATE);
  EXPECT_EQ(ghost.dir, RIGHT);
  EXPECT_EQ(ghost.x, 1);
}

TEST(Ghost, KeepsItsDirectionBetweenCells) {
  Ghost ghost = ghost_of(GhostType::RED, 4, 6, DOWN);
  ghost.y += 5;
  ghost.update(avatar_at(1, 6), MAP_TEMPLATE);
  EXPECT_EQ(ghost.dir, DOWN);
  EXPECT_EQ(ghost.y, 6 * TILE_SIZE + 6);
}

TEST(Ghost, ResetToCornerThenLeavesIt) {
  auto ghosts = make_ghosts();
  const Gluttle avatar = avatar_at(9, 16);
  for (Ghost& g : ghosts) {
    g.x += 3;
    g.reset_to_corner();
    EXPECT_EQ(g.x, g.corner.column * TILE_SIZE);
    EXPECT_EQ(g.y, g.corner.row * TILE_SIZE);
    EXPECT_EQ(g.dir, DOWN);
  }
  ghosts[2].update(avatar, MAP_TEMPLATE);
  EXPECT_EQ(ghosts[2].dir, LEFT) << "blue in (17, 18)";
  ghosts[3].update(avatar, MAP_TEMPLATE);
  EXPECT_EQ(ghosts[3].dir, RIGHT) << "orange in (1, 18)";
}
