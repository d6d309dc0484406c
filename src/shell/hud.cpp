#include "shell/hud.hpp"

#include <string>
#include <vector>

#include "text/bidi.hpp"
#include "text/unicode.hpp"

namespace {

// The name and the score, the name cut as little as leaves `room` pixels enough.
std::string player_line(Fonts& fonts, const std::string& name, int score, int room) {
  const std::string after = " | SCORE: " + std::to_string(score);
  const auto line = [&](const std::string& shown) { return "PLAYER: " + isolated(shown) + after; };
  std::string whole = line(name);
  if (fonts.width(fonts.font(), whole) <= room) return whole;
  const std::vector<std::size_t> ends = character_ends(name);
  const auto cut = [&](std::size_t kept) {
    return line(name.substr(0, kept == 0 ? 0 : ends[kept - 1]) + "\u2026");
  };
  // The most characters that fit, found by halving: a line is no narrower for a longer name.
  std::size_t fits = 0;
  std::size_t too_many = ends.size();
  while (too_many - fits > 1) {
    const std::size_t middle = fits + (too_many - fits) / 2;
    if (fonts.width(fonts.font(), cut(middle)) <= room) {
      fits = middle;
    } else {
      too_many = middle;
    }
  }
  return cut(fits);
}

}  // namespace

void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts) {
  const int lives_x = canvas.width() - game.OFFSET_X - HUD_LIVES_LEFT_OF_EDGE;
  fonts.write(
      canvas, fonts.font(),
      player_line(fonts, to_upper(game.player_name), game.score, lives_x - HUD_GAP - game.OFFSET_X),
      WHITE, game.OFFSET_X, HUD_TOP);
  const std::string lives = "LIVES: " + std::to_string(game.lives);
  fonts.write(canvas, fonts.font(), lives, YELLOW, lives_x, HUD_TOP);
}
