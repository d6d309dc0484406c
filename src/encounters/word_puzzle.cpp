#include "encounters/word_puzzle.hpp"

#include <algorithm>

#include "draw/draw.hpp"
#include "encounters/encounter.hpp"
#include "text/unicode.hpp"

namespace {

constexpr int BOX_TEXT_LENGTH = 13;

}  // namespace

void start_word_puzzle(Game& game) {
  std::uniform_int_distribution<std::size_t> pick(0, WORD_BANK.size() - 1);
  game.current_word_data = WORD_BANK[pick(game.random)];
  game.user_guess.clear();
  game.puzzle_start_time = game.current_time;
  game.game_state = GameState::WORD_PUZZLE;
  game.outcome.tones_asked.push_back(Tone::PUZZLE);
}

void update_word_puzzle(Game& game) {
  resume_play_after(game, game.puzzle_start_time, PUZZLE_TIME_LIMIT_MS);
}

std::string puzzle_box_text(const std::string& guess) {
  return first_code_points("Word: " + guess + "_ _ _", BOX_TEXT_LENGTH);
}

std::int64_t word_puzzle_next_change(const Game& game) {
  return next_countdown_change(game.puzzle_start_time, game.current_time, PUZZLE_TIME_LIMIT_MS);
}

std::string puzzle_countdown(const Game& game) {
  const std::int64_t left =
      seconds_left(game.puzzle_start_time, game.current_time, PUZZLE_TIME_LIMIT_MS);
  return "Time Left: " + std::to_string(left) + "s";
}

void draw_word_puzzle(const Game& game, Canvas& canvas, Fonts& fonts) {
  const std::string clue(game.current_word_data ? game.current_word_data->clue : "");
  const TextLine lines[] = {
      {Face::TITLE, "CRYPTIC WORD PUZZLE", GREEN, -60},
      {Face::BODY, "Clue: " + clue, WHITE, -20},
      {Face::TITLE, puzzle_box_text(game.user_guess), YELLOW, 20},
      {Face::BODY, puzzle_countdown(game), RED, 60},
  };
  draw_encounter_screen(canvas, fonts, lines);
}
