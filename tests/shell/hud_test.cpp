#include "shell/hud.hpp"

#include <gtest/gtest.h>

#include <set>

#include "draw/draw.hpp"
#include "support.hpp"

TEST(Shake, CountsDownOnlyWhileOnAndStaysWithinFourPixels) {
  struct Case {
    int timer;
    bool enabled;
    int timer_after;
    bool shakes;
  };
  const Case cases[] = {
      {0, true, 0, false}, {30, true, 29, true}, {1, true, 0, true}, {30, false, 30, false}};
  for (const Case& c : cases) {
    Game game = test_game();
    game.shake_timer = c.timer;
    game.screen_shake_enabled = c.enabled;
    game.shake_x = 9;  // last frame's offsets never linger
    game.shake_y = 9;
    update_shake(game);
    EXPECT_EQ(game.shake_timer, c.timer_after);
    if (!c.shakes) {
      EXPECT_EQ(game.shake_x, 0);
      EXPECT_EQ(game.shake_y, 0);
    }
  }
  // Over many frames each axis takes all nine offsets, independently of the other.
  Game game = test_game();
  std::set<int> xs, ys;
  bool axes_differ = false;
  for (int i = 0; i < 2000; ++i) {
    game.shake_timer = 1;
    update_shake(game);
    xs.insert(game.shake_x);
    ys.insert(game.shake_y);
    axes_differ |= game.shake_x != game.shake_y;
  }
  EXPECT_EQ(xs, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4}));
  EXPECT_EQ(ys, xs);
  EXPECT_TRUE(axes_differ);
}

TEST(Shake, AShakeOfThirtyFramesShakesThirtyFramesInAnyState) {
  Game game = test_game();
  game.shake_timer = 30;
  run_frames(game, 30);
  EXPECT_EQ(game.shake_timer, 0);
  step(game, game.current_time + 16, {});
  EXPECT_EQ(game.shake_x, 0);
  EXPECT_EQ(game.shake_y, 0);
}

namespace {

// The HUD band of a frame against the two texts written alone where they belong.
void expect_hud(const Game& game, const std::string& left_text, const std::string& lives_text,
                int left_x, int lives_x) {
  Fonts& fonts = test_fonts();
  Surface frame = make_surface(game.WIDTH, game.HEIGHT);
  paint_frame(game, frame.get());
  Surface expected = make_surface(game.WIDTH, game.HEIGHT);
  fill_rect(expected.get(), 0, 0, game.WIDTH, game.HEIGHT, BLACK);
  write_on(expected.get(), fonts, fonts.font(), left_text, WHITE, left_x, 15);
  write_on(expected.get(), fonts, fonts.font(), lives_text, YELLOW, lives_x, 15);
  const int band = OFFSET_Y - 4;  // above the maze, however it shakes
  int text_pixels = 0;
  for (int y = 0; y < band; ++y) {
    for (int x = 0; x < game.WIDTH; ++x) {
      const Color want = pixel_at(expected.get(), x, y);
      ASSERT_EQ(pixel_at(frame.get(), x, y), want) << left_text << " at " << x << ", " << y;
      text_pixels += !(want == BLACK);
    }
  }
  EXPECT_GT(text_pixels, 200) << "both texts drawn";
}

}  // namespace

TEST(Hud, NameScoreAndLivesAtTheirPlaces) {
  Game game = test_game();
  game.game_state = GameState::GAMEOVER;  // the end screen leaves the HUD in full view
  game.player_name = "zo\u00eb";
  game.score = 120;
  expect_hud(game, "PLAYER: ZO\u00cb | SCORE: 120", "LIVES: 3", 34, 466);

  game.player_name = "Stra\u00dfe";  // one letter becomes two
  game.lives = 12;
  step(game, 100, {resize_event(800, 720)});
  expect_hud(game, "PLAYER: STRASSE | SCORE: 120", "LIVES: 12", 134, 566);

  game.player_name.clear();
  game.score = 0;
  game.shake_x = 4;
  game.shake_y = -4;
  expect_hud(game, "PLAYER:  | SCORE: 0", "LIVES: 12", 134, 566);
}
