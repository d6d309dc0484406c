#pragma once

// What must hold after every frame, whatever the player does, the window or the clock: checked
// by the whole-game fuzzer and by the soak alike.

#include <sstream>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "input/events.hpp"
#include "maze/grid.hpp"
#include "text/unicode.hpp"

// An actor's box, 28 pixels square, moves between two open cells one step at a time and so
// never straddles more than those two: one of its coordinates is always on a cell boundary, and
// every cell it overlaps (those of its four corners) is inside the grid and not a wall.
inline std::string box_fault(const Grid& grid, int x, int y) {
  std::ostringstream out;
  if (x % TILE_SIZE != 0 && y % TILE_SIZE != 0) {
    out << "box at " << x << ", " << y << " is off the cell lines on both axes";
    return out.str();
  }
  for (const int px : {x, x + TILE_SIZE - 1}) {
    for (const int py : {y, y + TILE_SIZE - 1}) {
      const GridCell cell = cell_at_pixel(px, py);
      if (!is_enterable(grid, cell)) {
        out << "box at " << x << ", " << y << " overlaps cell " << cell.column << ", " << cell.row
            << ", outside the grid or a wall";
        return out.str();
      }
    }
  }
  return {};
}

// The limits a player sees, written here again so that a change to the game's own constants
// shows up as a broken promise.
constexpr int NAME_MOST_CODE_POINTS = 10;
constexpr int GUESS_MOST_CODE_POINTS = 4;

class FrameChecks {
 public:
  explicit FrameChecks(const Game& start) { remember(start); }

  // A new process: whatever the last one left, the game starts afresh.
  void relaunched(const Game& start) { remember(start); }

  // What the frame just run broke, or empty. `events` are the ones it was given.
  std::string after_frame(const Game& game, const std::vector<Event>& events) {
    std::ostringstream out;
    const int state = static_cast<int>(game.game_state);
    if (state < 0 || state >= GAME_STATE_COUNT) {
      out << "game_state holds " << state << ", none of the " << GAME_STATE_COUNT << " states";
    } else if (game.lives < 0) {
      out << "lives fell to " << game.lives;
    } else if (const int n = code_point_count(game.player_name);
               n < 0 || n > NAME_MOST_CODE_POINTS) {
      out << "the name \"" << game.player_name << "\" is " << n << " code points";
    } else if (const int g = code_point_count(game.user_guess);
               g < 0 || g > GUESS_MOST_CODE_POINTS) {
      out << "the guess \"" << game.user_guess << "\" is " << g << " code points";
    } else if (const std::string fault = actors_fault(game); !fault.empty()) {
      out << fault;
    } else if (const std::string fault = score_fault(game, events); !fault.empty()) {
      out << fault;
    }
    remember(game);
    return out.str();
  }

 private:
  static std::string actors_fault(const Game& game) {
    if (std::string fault = box_fault(game.MAP, game.gluttle.x, game.gluttle.y); !fault.empty()) {
      return "the avatar's " + fault;
    }
    for (std::size_t i = 0; i < game.ghosts.size(); ++i) {
      const Ghost& ghost = game.ghosts[i];
      if (std::string fault = box_fault(game.MAP, ghost.x, ghost.y); !fault.empty()) {
        return "chaser " + std::to_string(i) + "'s " + fault;
      }
    }
    return {};
  }

  // Within a game the score only grows. A frame that begins outside a game can start one only
  // by an Enter in the name entry, which resets the score; without an Enter the score stays.
  std::string score_fault(const Game& game, const std::vector<Event>& events) const {
    std::ostringstream out;
    if (game.score < 0) {
      out << "the score is " << game.score;
    } else if (in_game(state_) && game.score < score_) {
      out << "the score fell from " << score_ << " to " << game.score << " within a game";
    } else if (!in_game(state_) && !has_enter(events) && game.score != score_) {
      out << "the score changed from " << score_ << " to " << game.score << " outside a game";
    }
    return out.str();
  }

  static bool has_enter(const std::vector<Event>& events) {
    for (const Event& e : events) {
      if (e.kind == Event::Kind::KEY && e.key.key == SDLK_RETURN) return true;
    }
    return false;
  }

  void remember(const Game& game) {
    state_ = game.game_state;
    score_ = game.score;
  }

  GameState state_ = GameState::MENU;
  int score_ = 0;
};
