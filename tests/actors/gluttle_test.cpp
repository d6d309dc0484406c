#include "actors/gluttle.hpp"

#include <gtest/gtest.h>

namespace {

Gluttle at_cell(int column, int row) { return Gluttle(column * TILE_SIZE, row * TILE_SIZE); }

void run(Gluttle& g, int frames) {
  for (int i = 0; i < frames; ++i) g.update(MAP_TEMPLATE);
}

}  // namespace

// Walls above and below the start cell: Up and Down leave it standing until Left or Right.
TEST(Gluttle, BlockedWishLeavesItStandingUntilAnOpenOne) {
  for (SDL_Keycode key : {SDLK_UP, SDLK_w, SDLK_DOWN, SDLK_s}) {
    Gluttle g = at_cell(9, 16);
    steer(g, key);
    run(g, 20);
    EXPECT_EQ(g.x, 252);
    EXPECT_EQ(g.y, 448);
    EXPECT_EQ(g.dir, STAND);
  }
}

TEST(Gluttle, SteeringKeysSetOnlyTheWish) {
  const std::pair<SDL_Keycode, Direction> cases[] = {
      {SDLK_a, LEFT}, {SDLK_LEFT, LEFT}, {SDLK_d, RIGHT}, {SDLK_RIGHT, RIGHT},
      {SDLK_w, UP},   {SDLK_UP, UP},     {SDLK_s, DOWN},  {SDLK_DOWN, DOWN}};
  for (auto [key, wanted] : cases) {
    Gluttle g = at_cell(9, 16);
    g.dir = RIGHT;
    steer(g, key);
    EXPECT_EQ(g.next_dir, wanted);
    EXPECT_EQ(g.dir, RIGHT) << "a key never touches the current direction";
    EXPECT_EQ(g.x, 252);
  }
  Gluttle g = at_cell(9, 16);
  for (SDL_Keycode key : {SDLK_q, SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_UNKNOWN})
    steer(g, key);
  EXPECT_EQ(g.next_dir, STAND);
}

// From standing, a turn is taken and a step made in the same frame; the cell, that of the
// top-left corner, changes with the first step going left, and only on arrival, the 14th frame,
// going right.
TEST(Gluttle, TurnsAndMovesInTheSameFrameAndChangesCellWithItsTopLeftCorner) {
  struct Case {
    SDL_Keycode key;
    int dx;
    GridCell next;
    int frame;  // the frame whose step enters the next cell
  };
  const Case cases[] = {{SDLK_LEFT, -1, {8, 16}, 1}, {SDLK_RIGHT, 1, {10, 16}, 14}};
  for (const Case& c : cases) {
    Gluttle g = at_cell(9, 16);
    steer(g, c.key);
    for (int frame = 1; frame <= 14; ++frame) {
      g.update(MAP_TEMPLATE);
      EXPECT_EQ(g.x, 252 + c.dx * GLUTTLE_SPEED * frame) << "frame " << frame;
      EXPECT_EQ(g.y, 448) << "frame " << frame;
      EXPECT_EQ(g.get_grid_pos(), (frame >= c.frame ? c.next : GridCell{9, 16}))
          << "frame " << frame;
    }
  }
}

TEST(Gluttle, ReversalWaitsForTheNextCell) {
  Gluttle g = at_cell(9, 16);
  steer(g, SDLK_RIGHT);
  run(g, 3);  // x = 258, between cells
  steer(g, SDLK_LEFT);
  run(g, 11);  // arrives at 280 still heading right
  EXPECT_EQ(g.x, 280);
  EXPECT_EQ(g.dir, RIGHT);
  g.update(MAP_TEMPLATE);  // on the cell: the reversal is taken
  EXPECT_EQ(g.dir, LEFT);
  EXPECT_EQ(g.x, 278);
}

// Heading left from the start with Up wished: (8, 15) is open, so the turn comes at (8, 16); the
// corridor then ends at the wall of (8, 13) and the avatar stands on (8, 14).
TEST(Gluttle, BufferedTurnTakesTheFirstOpeningThenStopsAtAWall) {
  Gluttle g = at_cell(9, 16);
  steer(g, SDLK_LEFT);
  run(g, 4);
  steer(g, SDLK_UP);
  run(g, 10);
  EXPECT_EQ(g.x, 224);
  EXPECT_EQ(g.y, 448);
  g.update(MAP_TEMPLATE);
  EXPECT_EQ(g.dir, UP);
  EXPECT_EQ(g.x, 224);
  EXPECT_EQ(g.y, 446);
  run(g, 100);
  EXPECT_EQ(g.y, 14 * TILE_SIZE);
  EXPECT_EQ(g.dir, STAND);
  EXPECT_EQ(g.next_dir, UP) << "the wish is kept for later";
}

// In a straight corridor a perpendicular wish that never opens leaves the avatar at the wall.
TEST(Gluttle, WishClosedAllTheWayStopsAtTheWallAhead) {
  Gluttle g = at_cell(10, 18);  // row 18 is open from column 10 to 12, walled at 9 and 13
  steer(g, SDLK_RIGHT);
  g.update(MAP_TEMPLATE);
  steer(g, SDLK_DOWN);  // row 19 is wall throughout
  run(g, 100);
  EXPECT_EQ(g.get_grid_pos(), (GridCell{12, 18}));
  EXPECT_EQ(g.x % TILE_SIZE, 0);
  EXPECT_EQ(g.dir, STAND);
}

TEST(Gluttle, StopsAtBothEndsOfTheSidePassage) {
  struct Case {
    int start_column;
    SDL_Keycode key;
    int end_x;
  };
  for (const Case c : {Case{3, SDLK_LEFT, 0}, Case{15, SDLK_RIGHT, 18 * TILE_SIZE}}) {
    Gluttle g = at_cell(c.start_column, 10);
    steer(g, c.key);
    run(g, 200);
    EXPECT_EQ(g.x, c.end_x);
    EXPECT_EQ(g.y, 10 * TILE_SIZE);
    EXPECT_EQ(g.dir, STAND);
  }
}
