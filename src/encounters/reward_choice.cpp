#include "encounters/reward_choice.hpp"

#include <algorithm>
#include <string>

#include "draw/draw.hpp"
#include "encounters/encounter.hpp"

void start_reward_choice(Game& game) {
  game.reward_start_time = game.current_time;
  game.game_state = GameState::REWARD_CHOICE;
  game.outcome.tones_asked.push_back(Tone::REWARD);
}

void update_reward_choice(Game& game) {
  resume_play_after(game, game.reward_start_time, REWARD_TIME_LIMIT_MS);
}

std::int64_t reward_choice_next_change(const Game& game) {
  return next_countdown_change(game.reward_start_time, game.current_time, REWARD_TIME_LIMIT_MS);
}

std::string reward_countdown(const Game& game) {
  const std::int64_t left =
      seconds_left(game.reward_start_time, game.current_time, REWARD_TIME_LIMIT_MS);
  return "Choose in " + std::to_string(left) + "s";
}

void draw_reward_choice(const Game& game, Canvas& canvas, Fonts& fonts) {
  const TextLine lines[] = {
      {Face::TITLE, "CHOOSE REWARD!", PURPLE, -60},
      {Face::BODY, "[1] +300 Bonus Score", WHITE, -10},
      {Face::BODY, "[2] +1 Extra Life", WHITE, 20},
      {Face::BODY, reward_countdown(game), RED, 60},
  };
  draw_encounter_screen(canvas, fonts, lines);
}
