/*
 * Counts the shake timer down, drawing a random offset per call.
 */
#include "rules/shake.hpp"

#include <random>

void update_shake(Game& game) {
  game.shake_x = 0;
  game.shake_y = 0;
  // With the setting off, the timer keeps its count.
  if (game.shake_timer > 0 && game.screen_shake_enabled) {
    --game.shake_timer;
    std::uniform_int_distribution<int> offset(-SHAKE_REACH, SHAKE_REACH);
    game.shake_x = offset(game.random);
    game.shake_y = offset(game.random);
  }
}
