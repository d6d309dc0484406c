#include "rules/keys.hpp"

#include "encounters/reward_choice.hpp"
#include "encounters/word_puzzle.hpp"
#include "text/unicode.hpp"

void handle_menu_key(Game& game, const KeyPress& press) {
  switch (press.key) {
    case SDLK_RETURN: game.game_state = GameState::NAME_INPUT; break;
    case SDLK_s: game.screen_shake_enabled = !game.screen_shake_enabled; break;
    case SDLK_m: game.sound_enabled = !game.sound_enabled; break;
    default: break;
  }
}

void handle_name_key(Game& game, const KeyPress& press) {
  if (press.key == SDLK_RETURN) {
    if (!game.player_name.empty()) {
      reset_game(game);
      game.game_state = GameState::PLAYING;
    }
  } else if (press.key == SDLK_BACKSPACE) {
    pop_code_point(game.player_name);
  } else if (extends_name(game.player_name, press.text)) {
    // One press can type several code points (an input method's commit); the name takes it only
    // when all of it fits, so it never grows past its limit.
    const int length = code_point_count(game.player_name) + code_point_count(press.text);
    if (length <= NAME_MAX_CODE_POINTS) game.player_name += press.text;
  }
}

void handle_end_key(Game& game, const KeyPress& press) {
  if (press.key == SDLK_r) {
    game.game_state = GameState::MENU;
    game.player_name.clear();
  }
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

void handle_key(Game& game, const KeyPress& press) {
  switch (game.game_state) {
    case GameState::MENU: handle_menu_key(game, press); break;
    case GameState::NAME_INPUT: handle_name_key(game, press); break;
    case GameState::PLAYING: steer(game.gluttle, press.key); break;
    case GameState::GAMEOVER:
    case GameState::VICTORY: handle_end_key(game, press); break;
    case GameState::WORD_PUZZLE: handle_puzzle_key(game, press); break;
    case GameState::REWARD_CHOICE: handle_reward_key(game, press); break;
  }
}
