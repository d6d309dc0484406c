#pragma once

// The game-wide variables, under the names the rest of the game uses. Data only: the rules that
// change it live in the subsystems, and nothing here knows about windows or events.

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "actors/ghost.hpp"
#include "actors/gluttle.hpp"
#include "maze/grid.hpp"

enum class GameState { MENU, NAME_INPUT, PLAYING, WORD_PUZZLE, REWARD_CHOICE, GAMEOVER, VICTORY };

constexpr int START_WIDTH = 600;
constexpr int START_HEIGHT = 720;

struct Game {
  GameState game_state = GameState::MENU;
  int score = 0;
  int lives = 3;
  std::string player_name;  // UTF-8, in the case typed

  bool screen_shake_enabled = true;
  bool sound_enabled = true;
  int shake_timer = 0;
  int shake_x = 0;
  int shake_y = 0;

  std::int64_t current_time = 0;  // milliseconds since start-up, read once per frame
  std::string user_guess;
  std::int64_t puzzle_start_time = 0;
  std::int64_t reward_start_time = 0;
  bool poison_active = false;
  std::int64_t poison_expire_time = 0;
  std::int64_t last_respawn_time = 0;

  int WIDTH = START_WIDTH;
  int HEIGHT = START_HEIGHT;
  int OFFSET_X = offset_x_for_width(START_WIDTH);

  Grid MAP = MAP_TEMPLATE;
  Gluttle gluttle{GLUTTLE_START_X, GLUTTLE_START_Y};
  std::array<Ghost, 4> ghosts = make_ghosts();

  std::mt19937_64 random;
};

// The game as start-up leaves it: the menu, the start-up scene, the given seed and start time.
Game make_game(std::uint64_t seed, std::int64_t start_time);

// A new game under the name just typed; settings, timers and the window are left alone.
void reset_game(Game& game);
