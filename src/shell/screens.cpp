#include "shell/screens.hpp"

#include <string>

#include "draw/draw.hpp"
#include "draw/lines.hpp"
#include "text/bidi.hpp"

namespace {

constexpr int HIGH_SCORE_LINE_STEP = 25;
constexpr int FIRST_HIGH_SCORE_TOP = 105;

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void draw_menu(const Game& game, Canvas& canvas, Fonts& fonts,
               const std::vector<HighScoreEntry>& entries) {
  fill_rect(canvas, 0, 0, canvas.width(), canvas.height(), BLACK);
  std::vector<TextLine> lines = {
      {Face::TITLE, "GLUTTLE: VEXILUNE", YELLOW, -120},
      {Face::BODY, "Press [ENTER] to Start", GREEN, -60},
      {Face::BODY, std::string("Screen Shake [S]: ") + on_off(game.screen_shake_enabled), CYAN,
       -10},
      {Face::BODY, std::string("Sound Effects [M]: ") + on_off(game.sound_enabled), CYAN, 25},
      {Face::BODY, "--- HIGH SCORES ---", WHITE, 75},
  };
  int top = FIRST_HIGH_SCORE_TOP;
  int place = 1;
  for (const HighScoreEntry& entry : entries) {
    // A file the game did not write may hold any number of entries; those below the window's
    // bottom edge would draw nothing.
    if (floor_div(canvas.height(), 2) + top >= canvas.height()) break;
    lines.push_back({Face::BODY,
                     std::to_string(place++) + ". " + isolated(entry.name) + " - " +
                         std::to_string(entry.score),
                     WHITE, top});
    top += HIGH_SCORE_LINE_STEP;
  }
  write_centred_lines(canvas, fonts, lines);
}

void draw_name_input(const Game& game, Canvas& canvas, Fonts& fonts) {
  blend_layer(canvas, {0, 0, 0}, NAME_INPUT_LAYER_ALPHA);
  const TextLine lines[] = {
      {Face::TITLE, "ENTER PLAYER NAME", YELLOW, -60},
      {Face::BODY, "Name: " + isolated(game.player_name) + "_", WHITE, -10},
      {Face::BODY, "Press [ENTER] to Begin", GREEN, 30},
  };
  write_centred_lines(canvas, fonts, lines);
}

void draw_game_over(Canvas& canvas, Fonts& fonts) {
  const TextLine lines[] = {
      {Face::TITLE, "GAME OVER", RED, -20},
      {Face::BODY, "PRESS 'R' FOR MENU", WHITE, 20},
  };
  write_centred_lines(canvas, fonts, lines);
}

void draw_victory(Canvas& canvas, Fonts& fonts) {
  const TextLine lines[] = {
      {Face::TITLE, "MAZE CLEARED - YOU WIN!", GREEN, -20},
      {Face::BODY, "PRESS 'R' FOR MENU", WHITE, 20},
  };
  write_centred_lines(canvas, fonts, lines);
}
