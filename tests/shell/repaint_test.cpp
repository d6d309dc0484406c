#include "draw/repaint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "offscreen_screen.hpp"
#include "play_kit.hpp"
#include "shell/loop.hpp"
#include "support.hpp"

namespace {

// What a scripted player does next; each step lasts until the game shows it done.
enum class Step {
  MENU,              // looks at the menu, toggles its settings, presses Enter
  NAME,              // types a name, with a slip or two, and Enter
  PLAY,              // steers for a while, after the food or at random
  PUZZLE_ANSWERED,   // takes a puzzle item and answers
  PUZZLE_WRONG,      // takes a puzzle item, gives a wrong word first, then answers
  PUZZLE_TIMED_OUT,  // takes a puzzle item and lets its minute run out
  REWARD_POINTS,     // takes a reward item and picks the points
  REWARD_LIFE,       // takes a reward item and picks the life
  REWARD_TIMED_OUT,  // takes a reward item and lets it run out
  POISON,            // takes a poison item: play goes on blind
  LOSE,              // runs into the chasers until the lives are gone
  WIN,               // eats the last dots
  BACK,              // looks at the end screen, presses R
};

// Scripted games which, between them, take every way into and out of every state: every state,
// every transition, every way an encounter ends, the blindness under the play and under an
// encounter. Each is played through in turn.
constexpr Step GAME_A[] = {Step::MENU, Step::NAME,          Step::PLAY, Step::PUZZLE_ANSWERED,
                           Step::PLAY, Step::REWARD_POINTS, Step::PLAY, Step::LOSE,
                           Step::BACK};
constexpr Step GAME_B[] = {
    Step::MENU, Step::NAME,        Step::PLAY, Step::POISON, Step::PLAY, Step::PUZZLE_TIMED_OUT,
    Step::PLAY, Step::REWARD_LIFE, Step::PLAY, Step::WIN,    Step::BACK};
constexpr Step GAME_C[] = {
    Step::MENU,         Step::NAME, Step::PLAY, Step::POISON, Step::REWARD_TIMED_OUT,
    Step::PUZZLE_WRONG, Step::PLAY, Step::WIN,  Step::BACK};
constexpr Step GAME_D[] = {Step::MENU, Step::NAME, Step::PLAY, Step::POISON, Step::PUZZLE_ANSWERED,
                           Step::PLAY, Step::LOSE, Step::BACK};
const std::span<const Step> SCRIPTED_GAMES[] = {GAME_A, GAME_B, GAME_C, GAME_D};

// Every transition a game can make.
const std::set<std::pair<GameState, GameState>> TRANSITIONS = {
    {GameState::MENU, GameState::NAME_INPUT},       {GameState::NAME_INPUT, GameState::PLAYING},
    {GameState::PLAYING, GameState::WORD_PUZZLE},   {GameState::WORD_PUZZLE, GameState::PLAYING},
    {GameState::PLAYING, GameState::REWARD_CHOICE}, {GameState::REWARD_CHOICE, GameState::PLAYING},
    {GameState::PLAYING, GameState::GAMEOVER},      {GameState::PLAYING, GameState::VICTORY},
    {GameState::GAMEOVER, GameState::MENU},         {GameState::VICTORY, GameState::MENU},
};

// Plays the scripted games one after the other. The dice choose only how: how long each step
// lasts, what is typed, where the avatar goes; what the step reaches does not depend on them, so
// any seed plays every step. An encounter or an end the game brings on by chance is met as a
// player would (answered, chosen, left), and a game lost by chance is played again from its
// start.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(std::mt19937& dice) : dice_(dice) {}

  bool done() const { return game_ == std::size(SCRIPTED_GAMES); }
  // The step being played, for a failure's message.
  std::string where() const {
    return "game " + std::to_string(game_) + ", step " + std::to_string(step_);
  }

  // The events of the coming frame, and changes a long game would bring about sooner (an item
  // placed where the avatar is about to go, a chaser there, the dots gone), given the game as
  // the last frame left it. Returns the milliseconds the coming frame takes.
  std::int64_t act(Game& game, RawEvents& raw) {
    if (done()) return 16;
    const GameState state = game.game_state;
    if (state != last_state_) {
      wait_ = between(5, 60);
      typed_wrong_ = false;
      last_state_ = state;
    }
    const Step step = SCRIPTED_GAMES[game_][step_];
    const bool ending = step == Step::LOSE || step == Step::WIN || step == Step::BACK;
    if (state_kind(state) == StateKind::ENDED && !ending) {
      // Lost by chance: back to the menu, and this game again from its start.
      if (wait_-- <= 0) raw.press(SDLK_r, "r");
      step_ = 0;
      playing_ = false;
      opened_ = false;
      return frame_time();
    }
    switch (step) {
      case Step::MENU:
        if (state != GameState::MENU) return next();
        if (wait_-- > 0) {
          if (one_in(25)) raw.press(one_in(2) ? SDLK_s : SDLK_m, one_in(2) ? "s" : "m");
        } else {
          raw.press(SDLK_RETURN);
        }
        return frame_time();
      case Step::NAME:
        if (state != GameState::NAME_INPUT) return next();
        if (wait_-- > 0) {
          if (one_in(6)) {
            const char letter = static_cast<char>('a' + dice_() % 26);
            raw.press(SDLK_a + (letter - 'a'), std::string(1, letter));
          } else if (one_in(30)) {
            raw.press(SDLK_BACKSPACE);
          }
        } else if (game.player_name.empty()) {
          raw.press(SDLK_z, "z");
        } else {
          raw.press(SDLK_RETURN);
        }
        return frame_time();
      case Step::PLAY:
        if (state != GameState::PLAYING) return meet(game, raw);
        if (!playing_) {
          playing_ = true;
          play_left_ = between(120, 360);
          follow_food_ = !one_in(3);
        }
        steer(game, raw);
        if (--play_left_ <= 0) {
          playing_ = false;
          return next();
        }
        return frame_time();
      case Step::POISON:
        if (game.poison_active) return next();
        if (state != GameState::PLAYING) return meet(game, raw);
        put_in_the_way(game, TILE_POISON);
        return frame_time();
      case Step::PUZZLE_ANSWERED:
      case Step::PUZZLE_WRONG:
      case Step::PUZZLE_TIMED_OUT: return puzzle(game, raw, step);
      case Step::REWARD_POINTS:
      case Step::REWARD_LIFE:
      case Step::REWARD_TIMED_OUT: return reward(game, raw, step);
      case Step::LOSE:
        if (state == GameState::GAMEOVER) return next();
        if (state != GameState::PLAYING) return meet(game, raw);
        // A chaser where the avatar is going, now and then: a life lost at each, the last one
        // ending the game.
        if (wait_-- <= 0) {
          Ghost& chaser = game.ghosts[dice_() % GHOST_COUNT];
          Gluttle ahead = game.gluttle;
          ahead.update(game.MAP);
          chaser.x = ahead.x + 1;
          chaser.y = ahead.y;
          wait_ = between(20, 60);
        }
        steer(game, raw);
        return frame_time();
      case Step::WIN:
        if (state == GameState::VICTORY) return next();
        if (state != GameState::PLAYING) return meet(game, raw);
        replace_tiles(game.MAP, TILE_DOT, TILE_EMPTY);
        return frame_time();
      case Step::BACK:
        if (state == GameState::MENU) return next();
        if (wait_-- <= 0) raw.press(SDLK_r, "r");
        return frame_time();
    }
    return frame_time();
  }

 private:
  bool one_in(unsigned n) { return dice_() % n == 0; }
  int between(int low, int high) {
    return low + static_cast<int>(dice_() % static_cast<unsigned>(high - low + 1));
  }
  std::int64_t frame_time() { return one_in(50) ? 700 : 16; }

  std::int64_t next() {
    if (++step_ == SCRIPTED_GAMES[game_].size()) {
      step_ = 0;
      ++game_;
    }
    wait_ = between(5, 60);
    return frame_time();
  }

  void steer(const Game& game, RawEvents& raw) {
    if (follow_food_) {
      if (const Direction d = toward_food(game); d != STAND) raw.press(steering_key(d, one_in(2)));
    } else if (one_in(12)) {
      constexpr Direction WAYS[] = {LEFT, RIGHT, UP, DOWN};
      raw.press(steering_key(WAYS[dice_() % 4], one_in(2)));
    }
  }

  // The item laid in the cell the avatar takes on the coming frame, as the game's placement
  // might have laid it; outside the grid (the tunnel) it waits a frame.
  static void put_in_the_way(Game& game, TileCode item) {
    Gluttle ahead = game.gluttle;
    ahead.update(game.MAP);
    const GridCell c = ahead.get_grid_pos();
    if (c.column < 0 || c.column >= GRID_COLUMNS || c.row < 0 || c.row >= GRID_ROWS) return;
    if (game.MAP[c.row][c.column] != TILE_WALL) game.MAP[c.row][c.column] = item;
  }

  // An encounter that came by chance, answered or chosen at once.
  std::int64_t meet(Game& game, RawEvents& raw) {
    if (game.game_state == GameState::WORD_PUZZLE && wait_-- <= 0) answer(game, raw);
    if (game.game_state == GameState::REWARD_CHOICE && wait_-- <= 0) raw.press(SDLK_1, "1");
    return frame_time();
  }

  static void answer(const Game& game, RawEvents& raw) {
    for (int i = 0; i < 8; ++i) raw.press(SDLK_BACKSPACE);  // whatever was typed before goes
    raw.type_and_enter(game.current_word_data->word);
  }

  std::int64_t puzzle(Game& game, RawEvents& raw, Step step) {
    if (game.game_state == GameState::PLAYING) {
      if (opened_) {
        opened_ = false;
        return next();
      }
      put_in_the_way(game, TILE_PUZZLE);
      return frame_time();
    }
    if (game.game_state != GameState::WORD_PUZZLE) return meet(game, raw);
    opened_ = true;
    if (step == Step::PUZZLE_TIMED_OUT) {
      // Letters now and then while the minute runs out, a second a frame.
      if (one_in(8)) raw.press(SDLK_q, "q");
      return 1000;
    }
    if (wait_-- > 0) {
      if (one_in(20)) raw.press(SDLK_x, "x");
      return frame_time();
    }
    if (step == Step::PUZZLE_WRONG && !typed_wrong_) {
      raw.type_and_enter("zzzz");
      typed_wrong_ = true;
      wait_ = between(5, 40);
      return frame_time();
    }
    answer(game, raw);
    return frame_time();
  }

  std::int64_t reward(Game& game, RawEvents& raw, Step step) {
    if (game.game_state == GameState::PLAYING) {
      if (opened_) {
        opened_ = false;
        return next();
      }
      put_in_the_way(game, TILE_REWARD);
      return frame_time();
    }
    if (game.game_state != GameState::REWARD_CHOICE) return meet(game, raw);
    opened_ = true;
    if (step == Step::REWARD_TIMED_OUT) return one_in(2) ? 16 : 400;
    if (wait_-- > 0) return frame_time();
    if (step == Step::REWARD_POINTS) raw.press(SDLK_1, "1");
    if (step == Step::REWARD_LIFE) raw.press(SDLK_2, "2");
    return frame_time();
  }

  std::mt19937& dice_;
  std::size_t game_ = 0;
  std::size_t step_ = 0;
  GameState last_state_ = GameState::MENU;
  int wait_ = 0;
  bool playing_ = false;
  int play_left_ = 0;
  bool follow_food_ = true;
  bool opened_ = false;
  bool typed_wrong_ = false;
};

class Repaint : public ::testing::TestWithParam<unsigned> {};

}  // namespace

// Scripted games played through the game's own loop, where the picture kept from frame to frame
// must be, after every frame, the one executed from scratch; and so must the window's, which is
// shown only the rectangles the repaint names. Keys of every state, resizes (each giving a new,
// garbage-filled surface), exposures, shakes, every encounter, the blindness, games lost and
// won, the table changing under the menu.
TEST_P(Repaint, KeptPictureIsAlwaysTheFrameDrawnFromScratch) {
  const ScratchDir dir;
  const Outside outside{test_outside().sound, dir.path};
  Fonts& fonts = test_fonts();
  Game game = make_game(GetParam(), 0);
  std::mt19937 dice(GetParam());
  const auto one_in = [&](unsigned n) { return dice() % n == 0; };
  ScriptedPlayer player(dice);

  // The game's own loop on a window in its format under X11 (32 bits, no alpha), whose new
  // surfaces, and whatever it shows before the first present, are leftovers.
  OffscreenScreen screen(game, SDL_PIXELFORMAT_RGB888);
  screen.fill_new_with(0xffc0ffee);
  Loop loop(game, fonts, outside, screen);
  Surface scratch;
  // Keys that mean nothing in any state, pressed at random over the script.
  const SDL_Keycode stray[] = {SDLK_ESCAPE, SDLK_SPACE, SDLK_F1, SDLK_TAB, SDLK_DELETE};
  std::set<std::pair<GameState, GameState>> taken;
  int per_state[GAME_STATE_COUNT] = {};  // frames ending in each state, a new one's included
  int partial = 0;
  int unchanged = 0;
  int whole = 0;
  int steady = 0;
  int small_for = -1;  // frames before a small window is made ordinary again
  std::int64_t now = 1000;
  // Far more than the script takes on any seed: a run that needs more is stuck.
  constexpr int MOST_FRAMES = 40000;
  int frames = 0;
  for (; !player.done(); ++frames) {
    ASSERT_LT(frames, MOST_FRAMES)
        << "the script is stuck at " << player.where() << ", state " << game.game_state;
    RawEvents raw;
    now += player.act(game, raw);
    if (one_in(40)) raw.press(stray[dice() % std::size(stray)]);
    if (one_in(150) || --small_for == 0) {
      // Mostly ordinary sizes, now and then a narrow, a tiny or a wide one, the small ones
      // dragged back soon. SDL makes a new surface after any size change, at the same address
      // and size as often as not.
      const int sizes[][2] = {{600, 720}, {640, 700}, {531, 610}, {300, 200}, {1, 1}, {900, 400}};
      const auto& size = small_for == 0 ? sizes[0] : sizes[dice() % std::size(sizes)];
      small_for = size[0] < 400 ? static_cast<int>(5 + dice() % 40) : -1;
      raw.resize(size[0], size[1]);
      screen.renew_in_place();
      screen.lose_shown();
    }
    // The X server asks for the whole picture when it has lost the window's.
    if (one_in(100)) {
      SDL_Event exposed{};
      exposed.type = SDL_WINDOWEVENT;
      exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
      raw.queue.push_back(exposed);
      screen.lose_shown();
    }
    const GameState before = game.game_state;
    const int shake_x = game.shake_x;
    const int shake_y = game.shake_y;
    ASSERT_TRUE(loop.frame(now, raw.queue));
    if (game.game_state != before) taken.insert({before, game.game_state});
    ++per_state[static_cast<int>(game.game_state)];

    const std::vector<SDL_Rect>& changed = loop.shown();
    const SDL_Surface* kept = screen.surface();
    const bool everything =
        changed.size() == 1 && changed[0].w == kept->w && changed[0].h == kept->h;
    // A shaking maze moves the whole picture: those frames count for none of the shares.
    if (game.shake_x == shake_x && game.shake_y == shake_y) {
      ++steady;
      whole += everything;
      unchanged += changed.empty();
      partial += !changed.empty() && !everything;
    }

    // The frame recorded afresh from the game, not the loop's own picture, executed from
    // scratch; the kept surface and what the window shows must both be it.
    Picture fresh;
    Canvas canvas(fresh, kept->w, kept->h);
    draw(game, canvas, fonts, table_shown(game, outside));
    ASSERT_EQ(picture_fault(kept, screen.shown(), fresh, fonts, scratch), "")
        << "frame " << frames << ", " << player.where() << ", state " << game.game_state;

    if (game.game_state == GameState::PLAYING && one_in(150)) game.shake_timer = 30;
    if (one_in(300)) game.screen_shake_enabled = !game.screen_shake_enabled;
    // Another program writing the table while the menu lists it.
    if (game.game_state == GameState::MENU && one_in(40)) {
      save_highscore(dir.path, "x", static_cast<std::int64_t>(dice() % 1000));
    }
  }
  for (int state = 0; state < GAME_STATE_COUNT; ++state) {
    EXPECT_GT(per_state[state], 0) << "never in " << static_cast<GameState>(state);
  }
  for (const auto& transition : TRANSITIONS) {
    EXPECT_TRUE(taken.contains(transition))
        << "never went from " << transition.first << " to " << transition.second;
  }
  // Most frames change a little or nothing; a test that always repainted everything would pass
  // the checks above without testing the repaint at all.
  EXPECT_GT(partial, steady / 5);
  EXPECT_GT(unchanged, steady / 10);
  EXPECT_LT(whole, steady / 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Repaint, ::testing::ValuesIn(seeds_from_one(4, "REPAINT_SEEDS")));
