#include "rules/play.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace {

// A game in play with the avatar on its start cell and every chaser far off in its corner.
Game playing() {
  Game game = test_game();
  start_game(game);
  for (Ghost& ghost : game.ghosts) ghost.reset_to_corner();
  return game;
}

}  // namespace

TEST(Contact, ATouchIsLessThanTwelvePixelsOnBothAxes) {
  const struct {
    int dx, dy;
    bool touch;
  } cases[] = {{0, 0, true},   {11, 11, true},  {-11, -11, true}, {11, -11, true},
               {12, 0, false}, {0, -12, false}, {12, 11, false},  {-11, 12, false}};
  for (const auto& c : cases) {
    Game game = playing();
    Ghost& red = game.ghosts[0];
    red.x = game.gluttle.x + c.dx;
    red.y = game.gluttle.y + c.dy;
    game.shake_timer = 3;
    const int lives = game.lives;
    check_contact(game);
    EXPECT_EQ(game.lives, lives - (c.touch ? 1 : 0)) << c.dx << ", " << c.dy;
    EXPECT_EQ(game.shake_timer, c.touch ? 30 : 3);
    EXPECT_EQ(game.outcome.tones_asked, c.touch ? std::vector{Tone::HURT} : std::vector<Tone>{});
    if (c.touch) {
      EXPECT_EQ(red.x, 17 * TILE_SIZE) << "back in its corner";
    }
    EXPECT_EQ(game.game_state, GameState::PLAYING);
  }
}

TEST(Contact, TwoTouchesInOneFrameCostTwoLives) {
  Game game = playing();
  for (int i : {1, 3}) {
    game.ghosts[i].x = game.gluttle.x + 5;
    game.ghosts[i].y = game.gluttle.y;
  }
  const int lives = game.lives;
  check_contact(game);
  EXPECT_EQ(game.lives, lives - 2);
  EXPECT_EQ(game.outcome.tones_asked, (std::vector{Tone::HURT, Tone::HURT}));
  EXPECT_EQ(game.ghosts[1].x, 1 * TILE_SIZE);
  EXPECT_EQ(game.ghosts[1].y, 1 * TILE_SIZE);
  EXPECT_EQ(game.ghosts[3].x, 1 * TILE_SIZE);
  EXPECT_EQ(game.ghosts[3].y, 18 * TILE_SIZE);
  EXPECT_EQ(game.gluttle.x, 252) << "the avatar keeps its place";
  EXPECT_FALSE(game.outcome.result_to_enter);
}

// Every new game, the one after a lost game too, is lost on its third touch, and not before.
TEST(Contact, ANewGameIsLostOnItsThirdTouch) {
  Game game = test_game();
  for (int played = 0; played < 2; ++played) {
    start_game(game, game.current_time + 16);
    for (int touch = 1; touch <= 3; ++touch) {
      ASSERT_EQ(game.game_state, GameState::PLAYING) << "game " << played << ", touch " << touch;
      game.ghosts[0].x = game.gluttle.x;
      game.ghosts[0].y = game.gluttle.y;
      step(game, game.current_time + 16, {});
    }
    ASSERT_EQ(game.game_state, GameState::GAMEOVER) << "game " << played;
    step(game, game.current_time + 16, {key_event(SDLK_r)});
  }
}

// The last life ends the game where it stands, and the game, once over, takes no more touches:
// its result is entered once and lives stay at zero.
TEST(Contact, TheLastLifeEndsTheGameOnce) {
  Game game = playing();
  game.lives = 1;
  for (Ghost& ghost : game.ghosts) {
    ghost.x = game.gluttle.x - 3;
    ghost.y = game.gluttle.y;
  }
  check_contact(game);
  EXPECT_EQ(game.game_state, GameState::GAMEOVER);
  EXPECT_EQ(game.lives, 0);
  EXPECT_TRUE(game.outcome.result_to_enter);
  EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::HURT});
  EXPECT_EQ(game.shake_timer, 30);
  EXPECT_EQ(game.ghosts[0].x, 249) << "the touching chaser stays where it touched";
}

TEST(Victory, TheLastDotWinsEvenWithItemsLeftAndATouchThenCountsNoMore) {
  Game game = playing();
  replace_tiles(game.MAP, TILE_DOT, TILE_EMPTY);
  game.MAP[16][8] = TILE_DOT;
  game.lives = 1;
  game.ghosts[0].x = 250;  // on the avatar once it has stepped left
  game.ghosts[0].y = 448;
  game.score = 500;
  step(game, game.current_time + 16, {key_event(SDLK_LEFT)});
  EXPECT_EQ(game.game_state, GameState::VICTORY);
  EXPECT_EQ(game.score, 510) << "the last dot counts";
  EXPECT_EQ(game.lives, 1) << "a won game is not lost in the same frame";
  EXPECT_TRUE(game.outcome.result_to_enter);
  EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::DOT});
}

// The frame enters the result in the table once, when the game ends, and never again.
TEST(GameEnd, TheFrameEntersTheResultOnce) {
  const ScratchDir dir;
  const Outside outside{test_outside().sound, dir.path};
  Game game = test_game();
  update(game, 10,
         {key_event(SDLK_RETURN), typed('z'), typed('o'), key_event(SDLK_UNKNOWN, "\u00eb"),
          key_event(SDLK_RETURN)},
         outside);
  game.score = 70;
  game.lives = 1;
  game.ghosts[2].x = game.gluttle.x + 1;
  game.ghosts[2].y = game.gluttle.y;
  update(game, 26, {}, outside);
  ASSERT_EQ(game.game_state, GameState::GAMEOVER);
  const std::vector<HighScoreEntry> expected{{"ZO\u00cb", 70}};
  EXPECT_EQ(load_highscores(dir.path), expected);
  for (int i = 0; i < 30; ++i) update(game, 42 + 16 * i, {}, outside);
  update(game, 600, {key_event(SDLK_r)}, outside);
  EXPECT_EQ(game.game_state, GameState::MENU);
  EXPECT_EQ(load_highscores(dir.path), expected);
}
