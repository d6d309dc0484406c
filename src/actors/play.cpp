#include "actors/play.hpp"

void play_update(Game& game) {
  game.gluttle.update(game.MAP);
  for (Ghost& ghost : game.ghosts) ghost.update(game.gluttle, game.MAP);
}
