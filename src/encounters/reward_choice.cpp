#include "encounters/reward_choice.hpp"

#include <algorithm>
#include <string>

#include "draw/draw.hpp"
#include "encounters/encounter.hpp"

void start_reward_choice(Game& game) {
  game.reward_start_time = game.current_time;
  game.game_state = GameState::REWARD_CHOICE;
  game.tones_asked.push_back(Tone::REWARD);
}

void handle_reward_key(Game& game, const KeyPress& press) {
  switch (press.key) {
    case SDLK_1:
      game.score += REWARD_POINTS;
      game.game_state = GameState::PLAYING;
      break;
    case SDLK_2:
      ++game.lives;
      game.game_state = GameState::PLAYING;
      break;
    default: break;
  }
}

void update_reward_choice(Game& game) {
  if (game.current_time - game.reward_start_time > REWARD_TIME_LIMIT_MS) {
    game.game_state = GameState::PLAYING;
  }
}

std::string reward_countdown(const Game& game) {
  const std::int64_t left =
      seconds_left(game.reward_start_time, game.current_time, REWARD_TIME_LIMIT_MS);
  return "Choose in " + std::to_string(left) + "s";
}

void draw_reward_choice(const Game& game, SDL_Surface* screen, Fonts& fonts) {
  blend_layer(screen, {0, 0, 0}, ENCOUNTER_LAYER_ALPHA);
  const int centre = floor_div(game.WIDTH, 2);
  const int middle = floor_div(game.HEIGHT, 2);
  fonts.write_centred(screen, fonts.title_font(), "CHOOSE REWARD!", PURPLE, centre, middle - 60);
  fonts.write_centred(screen, fonts.font(), "[1] +300 Bonus Score", WHITE, centre, middle - 10);
  fonts.write_centred(screen, fonts.font(), "[2] +1 Extra Life", WHITE, centre, middle + 20);
  fonts.write_centred(screen, fonts.font(), reward_countdown(game), RED, centre, middle + 60);
}
