#pragma once

// The one random player of the soak and the game's fuzzer, and the one driver that plays it: a
// player with dice of its own goes through the menu, types names of every kind, steers (at
// random, or after the food), answers some puzzles and lets others run out, takes rewards, loses
// and wins, while the window is resized (to nothing and to 5000 by 5000 now and then), the clock
// stalls and the window is closed and the game started again.

#include <SDL2/SDL.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "play_kit.hpp"

// Whole-number chances and ranges from the player's own dice.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  bool one_in(int n) { return between(1, n) == 1; }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[between(0, N - 1)];
  }

 private:
  std::mt19937_64 engine_;
};

// Text a player types into the name: what it takes and what it refuses.
constexpr std::string_view NAME_TEXT[] = {"ë", "ß", "İ",    "٣",    "漢", "Ω", "7", " ",
                                          "!", "-", "\xff", "\xc3", "ab", "ﬃ", "é"};

enum class Style { FOOD, WANDER, MIXED };

class Player {
 public:
  explicit Player(Dice& dice) : dice_(dice) {}

  // The events of the coming frame, given the game as the last frame left it.
  void act(const Game& game, RawEvents& raw) {
    if (game.game_state != last_state_) {
      on_new_state(game);
      last_state_ = game.game_state;
    }
    if (wait_ > 0) {
      --wait_;
    } else {
      switch (game.game_state) {
        case GameState::MENU: menu(raw); break;
        case GameState::NAME_INPUT: name(game, raw); break;
        case GameState::PLAYING: steer(game, raw); break;
        case GameState::WORD_PUZZLE: puzzle(game, raw); break;
        case GameState::REWARD_CHOICE: reward(raw); break;
        case GameState::GAMEOVER:
        case GameState::VICTORY:
          raw.press(dice_.one_in(8) ? dice_.pick(STRAY_KEYS) : SDLK_r, "r");
          wait_ = dice_.between(0, 60);
          break;
      }
    }
    if (dice_.one_in(2000)) resize(raw);
    if (dice_.one_in(50000)) raw.close();
  }

  // Frames take 16 or 17 ms; now and then two fall in the same millisecond, and rarely the
  // machine stalls for seconds or minutes.
  std::int64_t clock_step() {
    if (away_) {
      away_ = false;
      return dice_.between(20, 90) * std::int64_t{1000};
    }
    if (dice_.one_in(500)) return 0;
    if (dice_.one_in(4000)) return dice_.between(1, 300) * std::int64_t{1000};
    return dice_.one_in(3) ? 16 : 17;
  }

 private:
  static constexpr SDL_Keycode STRAY_KEYS[] = {SDLK_ESCAPE, SDLK_SPACE, SDLK_KP_ENTER, SDLK_F1,
                                               SDLK_q,      SDLK_1,     SDLK_TAB,      SDLK_DELETE};

  void on_new_state(const Game& game) {
    wait_ = dice_.between(0, 30);
    switch (game.game_state) {
      case GameState::PLAYING:
        if (last_state_ == GameState::NAME_INPUT) style_ = dice_.pick(STYLES);
        wait_ = 0;
        break;
      case GameState::WORD_PUZZLE:
        // Most players answer after reading the clue; some give a wrong word first, some never,
        // and some of those walk away while the machine sleeps.
        answer_ = !dice_.one_in(6);
        away_ = !answer_ && dice_.one_in(2);
        wrong_first_ = dice_.one_in(4);
        wait_ = dice_.between(20, 400);
        break;
      case GameState::REWARD_CHOICE:
        choice_ = dice_.between(0, 4);  // 0: let it run out
        wait_ = dice_.between(10, 250);
        break;
      case GameState::MENU:
      case GameState::NAME_INPUT:
      case GameState::GAMEOVER:
      case GameState::VICTORY: break;
    }
  }

  void menu(RawEvents& raw) {
    const int roll = dice_.between(1, 10);
    if (roll == 1) {
      raw.press(SDLK_s, "s");
    } else if (roll == 2) {
      raw.press(SDLK_m, "m");
    } else if (roll == 3) {
      raw.press(dice_.pick(STRAY_KEYS));
    } else {
      raw.press(SDLK_RETURN);
    }
    wait_ = dice_.between(0, 20);
  }

  void name(const Game& game, RawEvents& raw) {
    const int roll = dice_.between(1, 20);
    if (roll <= 9) {
      const int letter = dice_.between(0, 25);
      const char typed = static_cast<char>((dice_.one_in(3) ? 'A' : 'a') + letter);
      raw.press(SDLK_a + letter, std::string_view(&typed, 1));
    } else if (roll <= 12) {
      raw.press(SDLK_UNKNOWN, dice_.pick(NAME_TEXT));
    } else if (roll == 13) {
      raw.text(dice_.pick(NAME_TEXT));  // an input method's commit, with no key of its own
    } else if (roll == 14) {
      raw.press(SDLK_BACKSPACE);
    } else if (roll == 15) {
      raw.key_down(SDLK_x, true);  // a held key
      raw.text("x");
    } else if (!game.player_name.empty() || roll == 16) {
      raw.press(SDLK_RETURN);
    }
    wait_ = dice_.between(0, 8);
  }

  void steer(const Game& game, RawEvents& raw) {
    const bool follow_food = style_ == Style::FOOD || (style_ == Style::MIXED && !dice_.one_in(4));
    if (follow_food) {
      if (const Direction d = toward_food(game); d != STAND) {
        raw.press(steering_key(d, dice_.one_in(2)), "");
      }
      return;
    }
    constexpr Direction WAYS[] = {LEFT, RIGHT, UP, DOWN};
    raw.press(dice_.one_in(10) ? dice_.pick(STRAY_KEYS) : steering_key(dice_.pick(WAYS), false));
    wait_ = dice_.between(1, 25);
  }

  void puzzle(const Game& game, RawEvents& raw) {
    if (!answer_ || !game.current_word_data) {
      // Letters that are no answer, Backspace, keys that mean nothing here.
      const int roll = dice_.between(1, 4);
      if (roll == 1) raw.press(SDLK_BACKSPACE);
      if (roll == 2) raw.press(SDLK_UNKNOWN, dice_.pick(NAME_TEXT));
      if (roll == 3) raw.press(SDLK_RETURN);
      if (roll == 4) raw.press(SDLK_LEFT);
      wait_ = dice_.between(5, 200);
      return;
    }
    if (wrong_first_) {
      raw.type_and_enter("zzzz");
      for (int i = 0; i < 4; ++i) raw.press(SDLK_BACKSPACE);
      wrong_first_ = false;
      wait_ = dice_.between(5, 60);
      return;
    }
    raw.type_and_enter(game.current_word_data->word);
  }

  void reward(RawEvents& raw) {
    if (choice_ == 0) return;
    if (choice_ <= 2) {
      raw.press(SDLK_1, "1");
    } else {
      raw.press(SDLK_2, "2");
    }
  }

  void resize(RawEvents& raw) {
    const int roll = dice_.between(1, 40);
    if (roll == 1) {
      raw.resize(5000, 5000);
    } else if (roll <= 4) {
      constexpr int TINY[] = {0, 1, 2};
      raw.resize(dice_.pick(TINY), dice_.pick(TINY));
    } else if (roll <= 10) {
      raw.resize(600, 720);
    } else {
      raw.resize(dice_.between(100, 1400), dice_.between(100, 1000));
    }
  }

  static constexpr Style STYLES[] = {Style::FOOD, Style::FOOD, Style::MIXED, Style::WANDER};

  Dice& dice_;
  GameState last_state_ = GameState::MENU;
  Style style_ = Style::FOOD;
  int wait_ = 0;
  bool answer_ = true;
  bool away_ = false;
  bool wrong_first_ = false;
  int choice_ = 0;
};

// Plays `frames` frames of the player's keys and clock on the game; `after_frame(before,
// launches)` is handed each frame's game as it was before the frame, and the launch it began in.
// Returns the first fault of the play checks or the picture, empty when there is none.
template <typename AfterFrame>
std::string play_randomly(OffscreenGame& run, Player& player, RawEvents& raw, long frames,
                          OffscreenGame::Paint paint, AfterFrame&& after_frame) {
  for (long n = 0; n < frames; ++n) {
    player.act(run.game(), raw);
    const Game before = run.game();
    const int launches = run.launches();
    if (std::string fault = run.frame(player.clock_step(), raw, paint); !fault.empty()) {
      return fault;
    }
    after_frame(before, launches);
  }
  return {};
}
