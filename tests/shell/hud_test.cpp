#include "shell/hud.hpp"

#include <gtest/gtest.h>

#include "draw/draw.hpp"
#include "support.hpp"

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
