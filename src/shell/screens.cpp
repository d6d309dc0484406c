#include "shell/screens.hpp"

#include <string>

#include "draw/draw.hpp"

namespace {

constexpr int HIGH_SCORE_LINE_STEP = 25;

// A text centred on the window, its top `below_middle` pixels below the window's middle row.
void centred(const Game& game, SDL_Surface* screen, Fonts& fonts, TTF_Font* face,
             const std::string& text, Color color, int below_middle) {
  fonts.write_centred(screen, face, text, color, floor_div(game.WIDTH, 2),
                      floor_div(game.HEIGHT, 2) + below_middle);
}

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void draw_menu(const Game& game, SDL_Surface* screen, Fonts& fonts,
               const std::vector<HighScoreEntry>& entries) {
  fill_rect(screen, 0, 0, screen->w, screen->h, BLACK);
  centred(game, screen, fonts, fonts.title_font(), "GLUTTLE: VEXILUNE", YELLOW, -120);
  centred(game, screen, fonts, fonts.font(), "Press [ENTER] to Start", GREEN, -60);
  centred(game, screen, fonts, fonts.font(),
          std::string("Screen Shake [S]: ") + on_off(game.screen_shake_enabled), CYAN, -10);
  centred(game, screen, fonts, fonts.font(),
          std::string("Sound Effects [M]: ") + on_off(game.sound_enabled), CYAN, 25);
  centred(game, screen, fonts, fonts.font(), "--- HIGH SCORES ---", WHITE, 75);
  int top = 105;
  int place = 1;
  for (const HighScoreEntry& entry : entries) {
    // A file the game did not write may hold any number of entries; those below the window's
    // bottom edge would draw nothing.
    if (floor_div(game.HEIGHT, 2) + top >= screen->h) break;
    const std::string line =
        std::to_string(place++) + ". " + entry.name + " - " + std::to_string(entry.score);
    centred(game, screen, fonts, fonts.font(), line, WHITE, top);
    top += HIGH_SCORE_LINE_STEP;
  }
}

void draw_name_input(const Game& game, SDL_Surface* screen, Fonts& fonts) {
  blend_layer(screen, {0, 0, 0}, NAME_INPUT_LAYER_ALPHA);
  centred(game, screen, fonts, fonts.title_font(), "ENTER PLAYER NAME", YELLOW, -60);
  centred(game, screen, fonts, fonts.font(), "Name: " + game.player_name + "_", WHITE, -10);
  centred(game, screen, fonts, fonts.font(), "Press [ENTER] to Begin", GREEN, 30);
}

void draw_game_over(const Game& game, SDL_Surface* screen, Fonts& fonts) {
  centred(game, screen, fonts, fonts.title_font(), "GAME OVER", RED, -20);
  centred(game, screen, fonts, fonts.font(), "PRESS 'R' FOR MENU", WHITE, 20);
}

void draw_victory(const Game& game, SDL_Surface* screen, Fonts& fonts) {
  centred(game, screen, fonts, fonts.title_font(), "MAZE CLEARED - YOU WIN!", GREEN, -20);
  centred(game, screen, fonts, fonts.font(), "PRESS 'R' FOR MENU", WHITE, 20);
}
