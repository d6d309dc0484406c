#include "rules/shake.hpp"

#include <gtest/gtest.h>

#include <set>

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
