#include "shell/game.hpp"

Game make_game(std::uint64_t seed, std::int64_t start_time) {
  Game game;
  game.random.seed(seed);
  game.last_respawn_time = start_time;
  return game;
}

void reset_game(Game& game) {
  game.score = 0;
  game.lives = 3;
  game.poison_active = false;
  game.poison_expire_time = 0;
  game.MAP = MAP_TEMPLATE;
  game.gluttle = Gluttle(GLUTTLE_START_X, GLUTTLE_START_Y);
  game.ghosts = make_ghosts();
}
