#include "game/game.hpp"

Game make_game(std::uint64_t seed, std::int64_t start_time) {
  Game game;
  game.random.seed(seed);
  game.last_respawn_time = start_time;
  return game;
}

void reset_game(Game& game) { static_cast<NewGame&>(game) = NewGame{}; }
