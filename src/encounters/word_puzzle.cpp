#include "encounters/word_puzzle.hpp"

#include <algorithm>

#include "draw/draw.hpp"
#include "encounters/encounter.hpp"
#include "input/text.hpp"

namespace {

constexpr int BOX_TEXT_LENGTH = 13;

// The text's first `count` code points.
std::string first_code_points(const std::string& text, int count) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && count > 0;) {
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80) ++next;
    out.append(text, i, next - i);
    i = next;
    --count;
  }
  return out;
}

}  // namespace

void start_word_puzzle(Game& game) {
  std::uniform_int_distribution<std::size_t> pick(0, WORD_BANK.size() - 1);
  game.current_word_data = WORD_BANK[pick(game.random)];
  game.user_guess.clear();
  game.puzzle_start_time = game.current_time;
  game.game_state = GameState::WORD_PUZZLE;
  game.tones_asked.push_back(Tone::PUZZLE);
}

void handle_puzzle_key(Game& game, const KeyPress& press) {
  if (press.key == SDLK_RETURN) {
    if (game.current_word_data && game.user_guess == game.current_word_data->word) {
      game.score += PUZZLE_POINTS;
      game.game_state = GameState::PLAYING;
    }
  } else if (press.key == SDLK_BACKSPACE) {
    pop_code_point(game.user_guess);
  } else if (is_letters(press.text)) {
    // Lower-casing can lengthen a letter; a press that would pass the limit is refused whole.
    const std::string lower = to_lower(press.text);
    if (code_point_count(game.user_guess) + code_point_count(lower) <= GUESS_MAX_CODE_POINTS) {
      game.user_guess += lower;
    }
  }
}

void update_word_puzzle(Game& game) {
  if (game.current_time - game.puzzle_start_time > PUZZLE_TIME_LIMIT_MS) {
    game.game_state = GameState::PLAYING;
  }
}

std::string puzzle_box_text(const std::string& guess) {
  return first_code_points("Word: " + guess + "_ _ _", BOX_TEXT_LENGTH);
}

std::string puzzle_countdown(const Game& game) {
  const std::int64_t left =
      seconds_left(game.puzzle_start_time, game.current_time, PUZZLE_TIME_LIMIT_MS);
  return "Time Left: " + std::to_string(left) + "s";
}

void draw_word_puzzle(const Game& game, SDL_Surface* screen, Fonts& fonts) {
  blend_layer(screen, {0, 0, 0}, ENCOUNTER_LAYER_ALPHA);
  const int centre = floor_div(game.WIDTH, 2);
  const int middle = floor_div(game.HEIGHT, 2);
  const std::string clue(game.current_word_data ? game.current_word_data->clue : "");
  fonts.write_centred(screen, fonts.title_font(), "CRYPTIC WORD PUZZLE", GREEN, centre,
                      middle - 60);
  fonts.write_centred(screen, fonts.font(), "Clue: " + clue, WHITE, centre, middle - 20);
  fonts.write_centred(screen, fonts.title_font(), puzzle_box_text(game.user_guess), YELLOW, centre,
                      middle + 20);
  fonts.write_centred(screen, fonts.font(), puzzle_countdown(game), RED, centre, middle + 60);
}
