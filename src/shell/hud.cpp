#include "shell/hud.hpp"

#include <string>

#include "text/bidi.hpp"
#include "text/unicode.hpp"

void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts) {
  const std::string player =
      "PLAYER: " + isolated(to_upper(game.player_name)) + " | SCORE: " + std::to_string(game.score);
  fonts.write(canvas, fonts.font(), player, WHITE, game.OFFSET_X, HUD_TOP);
  const std::string lives = "LIVES: " + std::to_string(game.lives);
  fonts.write(canvas, fonts.font(), lives, YELLOW,
              canvas.width() - game.OFFSET_X - HUD_LIVES_LEFT_OF_EDGE, HUD_TOP);
}
