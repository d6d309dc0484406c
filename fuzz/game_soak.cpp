// A long run of random play under the sanitizers: game_soak FRAMES [SEED [CHECK_EVERY]]. A
// player with a fixed seed goes through the menu, types names of every kind, steers (at random, or
// after the food), answers some puzzles and lets others run out, takes rewards, loses and wins,
// while the window is resized (to nothing and to 5000 by 5000 now and then), the clock stalls and
// the window is closed and the game started again. The play checks run after every frame, and the
// kept picture is compared with the picture executed from scratch every CHECK_EVERY frames; the
// run fails on the first broken one, and when it no longer reaches every part of a game.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "play_kit.hpp"
#include "sound/sound.hpp"

namespace {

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

// Clears all but a few dots, picked at random, from a game just begun: a game played from the
// full maze is rarely won by a random player, and a run of bounded length should win some.
void leave_few_dots(Game& game, Dice& dice) {
  std::vector<GridCell> dots;
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (game.MAP[row][column] == TILE_DOT) dots.push_back({column, row});
    }
  }
  const int keep = dice.between(1, 12);
  for (int i = static_cast<int>(dots.size()) - 1; i >= keep; --i) {
    const GridCell gone = dots[dice.between(0, i)];
    game.MAP[gone.row][gone.column] = TILE_EMPTY;
    dots.erase(std::find(dots.begin(), dots.end(), gone));
  }
}

// What the run went through, counted from one frame to the next.
struct Tally {
  long games = 0, victories = 0, defeats = 0;
  long puzzles_answered = 0, puzzles_timed_out = 0;
  long points_taken = 0, lives_taken = 0, rewards_timed_out = 0;
  long blindnesses = 0, resizes = 0;
  int most_lives = 0;

  // Counts what changed in a frame; true when it began a game.
  bool count(const Game& before, const Game& after) {
    const GameState from = before.game_state;
    const GameState to = after.game_state;
    const bool began = !in_game(from) && in_game(to);
    games += began;
    if (to != from && to == GameState::VICTORY) ++victories;
    if (to != from && to == GameState::GAMEOVER) ++defeats;
    if (from == GameState::WORD_PUZZLE && to == GameState::PLAYING) {
      ++(after.score > before.score ? puzzles_answered : puzzles_timed_out);
    }
    if (from == GameState::REWARD_CHOICE && to == GameState::PLAYING) {
      ++(after.score > before.score   ? points_taken
         : after.lives > before.lives ? lives_taken
                                      : rewards_timed_out);
    }
    if (after.poison_active && !before.poison_active) ++blindnesses;
    if (after.WIDTH != before.WIDTH || after.HEIGHT != before.HEIGHT) ++resizes;
    most_lives = std::max(most_lives, after.lives);
    return began;
  }
};

}  // namespace

// Executing a whole picture from scratch costs several frames' repaints: often enough to meet
// every state many times over, and prime, so that the checked frames do not fall in step with
// anything the player does periodically.
constexpr long CHECK_EVERY = 61;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_soak FRAMES [SEED [CHECK_EVERY]]\n");
    return 2;
  }
  const long frames = std::strtol(argv[1], nullptr, 10);
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const long check_every = argc > 3 ? std::strtol(argv[3], nullptr, 10) : CHECK_EVERY;

  const ScratchFolder folder;
  const Sound silent = make_sound(false);
  const Outside outside{silent, folder.path};
  Fonts fonts = open_fonts();
  OffscreenGame run(outside, fonts, seed, 250, check_every);
  Dice dice(seed);
  Player player(dice);
  RawEvents raw;
  Tally tally;

  const auto started = std::chrono::steady_clock::now();
  while (run.frames() < frames) {
    player.act(run.game(), raw);
    const Game before = run.game();
    const int launches = run.launches();
    if (const std::string fault = run.frame(player.clock_step(), raw); !fault.empty()) {
      std::fprintf(stderr, "game_soak: seed %llu, frame %ld (launch %d, clock %lld ms): %s\n",
                   static_cast<unsigned long long>(seed), run.frames(), run.launches(),
                   static_cast<long long>(run.now()), fault.c_str());
      return 1;
    }
    if (run.launches() == launches && tally.count(before, run.game()) && dice.one_in(3)) {
      leave_few_dots(run.game_between_frames(), dice);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  struct Reached {
    const char* what;
    long count;
  };
  const Reached reached[] = {{"a victory", tally.victories},
                             {"a defeat", tally.defeats},
                             {"an answered puzzle", tally.puzzles_answered},
                             {"a puzzle running out", tally.puzzles_timed_out},
                             {"reward points", tally.points_taken},
                             {"a reward life", tally.lives_taken},
                             {"a reward running out", tally.rewards_timed_out},
                             {"a blindness", tally.blindnesses},
                             {"a resize", tally.resizes},
                             {"a checked picture", run.pictures_checked()}};
  std::printf(
      "game_soak: %ld frames in %.1f s, seed %llu: %ld games (%ld won, %ld lost), %d launches; "
      "puzzles %ld answered, %ld timed out; rewards %ld points, %ld lives, %ld timed out; "
      "%ld blindnesses, %ld resizes, at most %d lives; %ld pictures checked\n",
      run.frames(), seconds, static_cast<unsigned long long>(seed), tally.games, tally.victories,
      tally.defeats, run.launches() + 1, tally.puzzles_answered, tally.puzzles_timed_out,
      tally.points_taken, tally.lives_taken, tally.rewards_timed_out, tally.blindnesses,
      tally.resizes, tally.most_lives, run.pictures_checked());
  // A soak that no longer reaches every part of a game checks less than it claims.
  int missing = 0;
  for (const Reached& r : reached) {
    if (r.count == 0) {
      std::fprintf(stderr, "game_soak: %ld frames never reached %s\n", run.frames(), r.what);
      ++missing;
    }
  }
  return missing == 0 ? 0 : 1;
}
