#include <gtest/gtest.h>

#include "support.hpp"

namespace {

// The start-up scene in play, where no screen covers it.
Game scene() {
  Game game = test_game();
  game.game_state = GameState::PLAYING;
  return game;
}

}  // namespace

TEST(Picture, StartSceneAtTheStartSize) {
  const Game game = scene();
  const Surface s = frame_of(game);
  struct Probe {
    const char* what;
    int x, y;
    Color color;
  };
  const Probe probes[] = {
      {"background", 0, 0, BLACK},
      {"wall (0, 0) outline corner", 34, 50, BLUE},
      {"wall (0, 0) outline, second pixel", 35, 51, BLUE},
      {"wall (0, 0) inside the outline", 36, 52, BLACK},
      {"wall (0, 0) outline, far corner", 61, 77, BLUE},
      {"wall (1, 0) outline", 62, 50, BLUE},
      {"dot (2, 1) centre", 104, 92, WHITE},
      {"dot (2, 1) edge", 107, 92, WHITE},
      {"dot (2, 1) beyond the radius", 108, 92, BLACK},
      {"reward (1, 1) edge", 76 + 7, 92, GREEN},
      {"reward (1, 1) beyond", 76 + 8, 92, BLACK},
      {"puzzle (4, 1) edge", 160, 92 + 5, RED},
      {"puzzle (4, 1) beyond", 160, 92 + 6, BLACK},
      {"empty floor (9, 16)", 286, 500, BLACK},
      {"avatar centre", 300, 512, YELLOW},
      {"avatar right edge", 312, 512, YELLOW},
      {"avatar beyond", 313, 512, BLACK},
      {"red chaser body", 300, 316, RED},
      {"red chaser skirt's bottom-left", 288, 327, RED},
      {"under the red chaser's skirt", 288, 328, BLACK},
      {"red chaser left eye", 294, 310, WHITE},
      {"red chaser right eye", 306, 310, WHITE},
      {"pink chaser body", 272, 344, PINK},
      {"blue chaser body, drawn in cyan", 328, 344, CYAN},
      {"orange chaser body", 300, 344, ORANGE},
  };
  for (const Probe& p : probes) EXPECT_EQ(pixel_at(s.get(), p.x, p.y), p.color) << p.what;
}

TEST(Picture, PuzzleAndPoisonItemsLookTheSame) {
  const Game game = scene();
  const Surface s = frame_of(game);
  // Puzzle (4, 1) and poison (6, 1) are two cells apart in the same row.
  for (int dy = 0; dy < TILE_SIZE; ++dy)
    for (int dx = 0; dx < TILE_SIZE; ++dx)
      ASSERT_EQ(pixel_at(s.get(), 34 + 4 * 28 + dx, 78 + dy),
                pixel_at(s.get(), 34 + 6 * 28 + dx, 78 + dy));
}

// Every item shows on the floor, inside its cell: the empty cell (8, 7), above the pen's door.
TEST(Picture, EveryItemShowsInItsCell) {
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    const auto item = static_cast<TileCode>(code);
    if (!is_item(item)) continue;
    Game game = scene();
    game.MAP[7][8] = item;
    const Surface s = frame_of(game);
    int shown = 0;
    for (int dy = 0; dy < TILE_SIZE; ++dy)
      for (int dx = 0; dx < TILE_SIZE; ++dx)
        shown += !(pixel_at(s.get(), 34 + 8 * 28 + dx, 50 + 7 * 28 + dy) == BLACK);
    EXPECT_GT(shown, 20) << "item " << code;
  }
}

TEST(Picture, ResizedWindowRecentresTheMazeInTheSameFrame) {
  Game game = scene();
  step(game, 100, {resize_event(800, 720)});
  const Surface s = frame_of(game);
  EXPECT_EQ(pixel_at(s.get(), 134, 50), BLUE);
  EXPECT_EQ(pixel_at(s.get(), 134, 60), BLUE);
  EXPECT_EQ(pixel_at(s.get(), 34, 60), BLACK);
  EXPECT_EQ(pixel_at(s.get(), 400, 512), YELLOW);
}

// Windows of any size draw what fits of the maze, where the maze's origin puts it.
TEST(Picture, OddWindowSizesDrawWhatFits) {
  struct Case {
    int w, h;
    int x, y;  // a probe on the surface
    Color color;
  };
  const Case cases[] = {
      {300, 200, -116 + 5 * 28, 50, BLUE},  // OFFSET_X -116: wall (5, 0) starts at x 24
      {531, 609, 27, 50, BLUE},             // OFFSET_X -1: wall (1, 0) starts at x 27
      {1, 1, 0, 0, BLACK},                  // everything but the background lies outside
      {4000, 80, 1734, 50, BLUE},           // OFFSET_X 1734, the maze cut off at the bottom
  };
  for (const Case& c : cases) {
    Game game = scene();
    step(game, 100, {resize_event(c.w, c.h)});
    const Surface s = frame_of(game);
    EXPECT_EQ(pixel_at(s.get(), c.x, c.y), c.color) << c.w << " by " << c.h;
  }
}
