#include "shell/hud.hpp"

#include <string>

#include "input/text.hpp"

void update_shake(Game& game) {
  game.shake_x = 0;
  game.shake_y = 0;
  if (game.shake_timer > 0 && game.screen_shake_enabled) {
    --game.shake_timer;
    std::uniform_int_distribution<int> offset(-SHAKE_REACH, SHAKE_REACH);
    game.shake_x = offset(game.random);
    game.shake_y = offset(game.random);
  }
}

void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts) {
  const std::string player =
      "PLAYER: " + to_upper(game.player_name) + " | SCORE: " + std::to_string(game.score);
  fonts.write(canvas, fonts.font(), player, WHITE, game.OFFSET_X, HUD_TOP);
  const std::string lives = "LIVES: " + std::to_string(game.lives);
  fonts.write(canvas, fonts.font(), lives, YELLOW,
              game.WIDTH - game.OFFSET_X - HUD_LIVES_LEFT_OF_EDGE, HUD_TOP);
}
