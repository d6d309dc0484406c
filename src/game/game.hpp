#pragma once

// The game-wide variables, under the names the rest of the game uses: the hub every rule reads
// and writes. Data only: the rules that change it live in the subsystems, and nothing here knows
// about windows, audio or files. MAP, WIDTH, HEIGHT and OFFSET_X keep their upper-case names
// although they change: they are the game's documented variables, like the constant OFFSET_Y.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "actors/ghost.hpp"
#include "actors/gluttle.hpp"
#include "maze/grid.hpp"
#include "sound/tone.hpp"

// The states, listed once: the enum, their count and their names all come from this list, so a
// state added to it is counted and named with nothing else to change, and every switch that must
// decide for it fails the build (-Werror=switch) until it does.
#define GLUTTLE_GAME_STATES(STATE) \
  STATE(MENU)                      \
  STATE(NAME_INPUT)                \
  STATE(PLAYING)                   \
  STATE(WORD_PUZZLE)               \
  STATE(REWARD_CHOICE)             \
  STATE(GAMEOVER)                  \
  STATE(VICTORY)

#define GLUTTLE_STATE_ENUMERATOR(state) state,
enum class GameState { GLUTTLE_GAME_STATES(GLUTTLE_STATE_ENUMERATOR) };
#undef GLUTTLE_STATE_ENUMERATOR

// Each state's name, in the enum's order, for messages.
#define GLUTTLE_STATE_NAME(state) #state,
constexpr std::string_view GAME_STATE_NAMES[] = {GLUTTLE_GAME_STATES(GLUTTLE_STATE_NAME)};
#undef GLUTTLE_STATE_NAME

// How many states there are, for whatever is counted or sized by state.
constexpr int GAME_STATE_COUNT = static_cast<int>(std::size(GAME_STATE_NAMES));

// What a state is to the rules, the frame and the checks that ask about it. Every such question
// goes through state_kind, so a new state is decided here once, where the compiler asks for it,
// rather than slipping silently to the wrong side of scattered comparisons.
enum class StateKind : std::uint8_t {
  MENU,        // no game: the menu hides the scene
  NAME_ENTRY,  // a name typed before a game begins
  MAZE,        // a game under way with the maze moving: actors move, items appear
  ENCOUNTER,   // a game under way, paused by an encounter the avatar opened
  ENDED,       // a game just ended, its result entered; only a key back to the menu counts
};

constexpr StateKind state_kind(GameState state) {
  switch (state) {
    case GameState::MENU: return StateKind::MENU;
    case GameState::NAME_INPUT: return StateKind::NAME_ENTRY;
    case GameState::PLAYING: return StateKind::MAZE;
    case GameState::WORD_PUZZLE:
    case GameState::REWARD_CHOICE: return StateKind::ENCOUNTER;
    case GameState::GAMEOVER:
    case GameState::VICTORY: return StateKind::ENDED;
  }
  return StateKind::MENU;  // not a state: unreachable from a GameState the game sets
}

// A game is under way: its score only grows, and the maze and actors are its own.
constexpr bool in_game(GameState state) {
  const StateKind kind = state_kind(state);
  return kind == StateKind::MAZE || kind == StateKind::ENCOUNTER;
}

// A clock reading no frame reaches: what nothing but an event can change is due then.
constexpr std::int64_t NEVER_CHANGES = std::numeric_limits<std::int64_t>::max();

// A word of the puzzle and the clue that leads to it.
struct WordPair {
  std::string_view word;
  std::string_view clue;
  friend bool operator==(const WordPair&, const WordPair&) = default;
};

constexpr int START_WIDTH = 600;
constexpr int START_HEIGHT = 720;
constexpr int START_LIVES = 3;

// What the rules did this frame that reaches beyond the game; the frame acts on it. Left in place
// after the update for tests to read. A new kind of outcome goes here, so that the one
// assignment that clears it cannot miss it.
struct FrameOutcome {
  std::vector<Tone> tones_asked;     // tones to play, in the order asked
  TileCode item_taken = TILE_EMPTY;  // the item the avatar took, if any
  bool result_to_enter = false;      // the game ended: its name and score go in the table
};

// What every new game starts afresh. The start values stand here once: start-up and
// reset_game both take them from here.
struct NewGame {
  int score = 0;
  int lives = START_LIVES;
  bool poison_active = false;
  std::int64_t poison_expire_time = 0;
  Grid MAP = MAP_TEMPLATE;
  Gluttle gluttle{GLUTTLE_START_X, GLUTTLE_START_Y};
  std::array<Ghost, GHOST_COUNT> ghosts = make_ghosts();
};

struct Game : NewGame {
  GameState game_state = GameState::MENU;
  std::string player_name;  // UTF-8, in the case typed

  bool screen_shake_enabled = true;
  bool sound_enabled = true;
  int shake_timer = 0;  // frames still to shake
  int shake_x = 0;      // this frame's offsets, set at the top of every frame
  int shake_y = 0;

  std::int64_t current_time = 0;              // milliseconds since start-up, read once per frame
  std::optional<WordPair> current_word_data;  // none until the first puzzle
  std::string user_guess;                     // lower case
  std::int64_t puzzle_start_time = 0;
  std::int64_t reward_start_time = 0;
  std::int64_t last_respawn_time = 0;

  int WIDTH = START_WIDTH;
  int HEIGHT = START_HEIGHT;
  int OFFSET_X = offset_x_for_width(START_WIDTH);

  std::mt19937_64 random;

  FrameOutcome outcome;  // (out) cleared at the start of every update
};

// The game as start-up leaves it: the menu, the start-up scene, the given seed and start time.
Game make_game(std::uint64_t seed, std::int64_t start_time);

// A new game under the name just typed; settings, timers and the window are left alone.
void reset_game(Game& game);
