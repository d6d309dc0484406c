#include "rules/play.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

bool game_over(const Game& game) { return state_kind(game.game_state) == StateKind::ENDED; }

bool touches(const Ghost& ghost, const Gluttle& gluttle) {
  return std::abs(ghost.x - gluttle.x) < TOUCH_DISTANCE &&
         std::abs(ghost.y - gluttle.y) < TOUCH_DISTANCE;
}

}  // namespace

void move_actors(Game& game) {
  game.gluttle.update(game.MAP);
  for (Ghost& ghost : game.ghosts) ghost.update(game.gluttle, game.MAP);
}

void check_victory(Game& game) {
  const auto has_dot = [](const auto& row) {
    return std::ranges::find(row, TILE_DOT) != row.end();
  };
  if (std::ranges::any_of(game.MAP, has_dot)) return;
  game.outcome.result_to_enter = true;
  game.game_state = GameState::VICTORY;
}

void check_contact(Game& game) {
  for (Ghost& ghost : game.ghosts) {
    if (game_over(game)) return;
    if (!touches(ghost, game.gluttle)) continue;
    --game.lives;
    game.shake_timer = TOUCH_SHAKE_FRAMES;
    game.outcome.tones_asked.push_back(Tone::HURT);
    if (game.lives <= 0) {
      game.outcome.result_to_enter = true;
      game.game_state = GameState::GAMEOVER;
    } else {
      ghost.reset_to_corner();
    }
  }
}
