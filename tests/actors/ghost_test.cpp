#include "actors/ghost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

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

GridCell first_cell_with(const Grid& grid, TileCode code) {
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (grid[row][column] == code) return {column, row};
    }
  }
  ADD_FAILURE() << "no cell holds " << int(code);
  return {0, 0};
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

// A chaser walled in would never chase, one on a wall would walk through walls, and one on the
// avatar's cell would take a life at once: each chaser of a new game stands exactly on a cell of
// open floor of its own, from which the avatar can be reached.
TEST(Ghost, ANewGameStartsEachChaserOnOpenFloorOfItsOwnInReachOfTheAvatar) {
  const Game game = test_game();
  const GridCell avatar = game.gluttle.get_grid_pos();
  const CellMarks reachable = reachable_from(game.MAP, avatar);
  std::set<std::pair<int, int>> taken{{avatar.column, avatar.row}};
  for (const Ghost& g : game.ghosts) {
    EXPECT_EQ(g.x % TILE_SIZE, 0) << g.ghost_type;
    EXPECT_EQ(g.y % TILE_SIZE, 0) << g.ghost_type;
    const GridCell cell = cell_at_pixel(g.x, g.y);
    ASSERT_TRUE(is_enterable(game.MAP, cell)) << g.ghost_type << " starts in a wall or outside";
    EXPECT_TRUE(reachable[cell.row][cell.column]) << g.ghost_type << " starts walled in";
    EXPECT_TRUE(taken.insert({cell.column, cell.row}).second)
        << g.ghost_type << " starts on a cell already taken";
  }
}

// The player tells the chasers apart by colour alone: each is drawn in its own colour, none in
// the colour of the walls, the floor, the dots or the avatar around it.
TEST(Ghost, EachChaserIsDrawnInAColourOfItsOwn) {
  Game game = test_game();
  game.game_state = GameState::PLAYING;  // nothing laid over the scene
  const Surface s = frame_of(game);
  const auto centre = [&](int x, int y) {
    return pixel_at(s.get(), game.OFFSET_X + x + TILE_SIZE / 2, OFFSET_Y + y + TILE_SIZE / 2);
  };
  const GridCell dot = first_cell_with(game.MAP, TILE_DOT);
  const Color scene[] = {pixel_at(s.get(), game.OFFSET_X, OFFSET_Y),  // wall (0, 0)'s outline
                         pixel_at(s.get(), 0, 0),                     // the background
                         centre(dot.column * TILE_SIZE, dot.row * TILE_SIZE),
                         centre(game.gluttle.x, game.gluttle.y)};
  std::vector<Color> seen;
  for (const Ghost& g : game.ghosts) {
    const Color drawn = centre(g.x, g.y);
    EXPECT_EQ(drawn, g.color) << g.ghost_type;
    for (const Color& other : scene) EXPECT_NE(drawn, other) << g.ghost_type << " on " << other;
    for (const Color& other : seen) EXPECT_NE(drawn, other) << g.ghost_type << " like another";
    seen.push_back(drawn);
  }
}

// What the player learns a colour by is its way of chasing: red heads for the avatar, pink two
// cells ahead of it, cyan one cell behind, orange for its corner while near and for the avatar
// when far.
TEST(Ghost, EachColourChasesInItsOwnWay) {
  const Gluttle avatar = avatar_at(10, 14, LEFT);
  const GridCell near{10, 10};  // four cells from the avatar
  const GridCell far{10, 8};    // six
  struct Case {
    Color color;
    std::optional<GridCell> near_target;  // none: its own corner
    GridCell far_target;
  };
  const Case cases[] = {{RED, GridCell{10, 14}, {10, 14}},
                        {PINK, GridCell{8, 14}, {8, 14}},
                        {CYAN, GridCell{11, 14}, {11, 14}},
                        {ORANGE, std::nullopt, {10, 14}}};
  for (const Ghost& g : make_ghosts()) {
    const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case& row) { return row.color == g.color; });
    ASSERT_NE(c, std::end(cases)) << g.ghost_type << " is drawn in " << g.color;
    EXPECT_EQ(g.target(near, avatar), c->near_target.value_or(g.corner)) << g.color << " near";
    EXPECT_EQ(g.target(far, avatar), c->far_target) << g.color << " far";
  }
}

// After a touch a chaser starts again from its corner: the open cell nearest its own corner of
// the maze, one the avatar can reach, and it leaves it along the open floor.
TEST(Ghost, EachCornerIsTheOpenCellNearestItsOwnCornerOfTheMaze) {
  const Game game = test_game();
  const CellMarks reachable = reachable_from(game.MAP, game.gluttle.get_grid_pos());
  const auto nearest_open = [&](GridCell maze_corner) {
    GridCell best{-1, -1};
    int best_distance = -1;
    for (int row = 0; row < GRID_ROWS; ++row) {
      for (int column = 0; column < GRID_COLUMNS; ++column) {
        const int dx = column - maze_corner.column;
        const int dy = row - maze_corner.row;
        if (reachable[row][column] && (best_distance < 0 || dx * dx + dy * dy < best_distance)) {
          best = {column, row};
          best_distance = dx * dx + dy * dy;
        }
      }
    }
    return best;
  };
  const std::pair<GhostType, GridCell> maze_corners[] = {
      {GhostType::RED, {GRID_COLUMNS - 1, 0}},
      {GhostType::PINK, {0, 0}},
      {GhostType::BLUE, {GRID_COLUMNS - 1, GRID_ROWS - 1}},
      {GhostType::ORANGE, {0, GRID_ROWS - 1}}};
  for (Ghost g : game.ghosts) {
    const auto* mine = std::find_if(std::begin(maze_corners), std::end(maze_corners),
                                    [&](const auto& row) { return row.first == g.ghost_type; });
    ASSERT_NE(mine, std::end(maze_corners)) << g.ghost_type;
    EXPECT_EQ(g.corner, nearest_open(mine->second)) << g.ghost_type;
    g.reset_to_corner();
    for (int frame = 0; frame < TILE_SIZE; ++frame) g.update(game.gluttle, game.MAP);
    const GridCell next = cell_at_pixel(g.x, g.y);
    EXPECT_TRUE(g.x % TILE_SIZE == 0 && g.y % TILE_SIZE == 0) << g.ghost_type;
    EXPECT_NE(next, g.corner) << g.ghost_type << " stuck in its corner";
    EXPECT_TRUE(is_enterable(game.MAP, next)) << g.ghost_type << " walked into a wall";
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
