#include "actors/play.hpp"

void move_actors(Game& game) {
  game.gluttle.update(game.MAP);
  for (Ghost& ghost : game.ghosts) ghost.update(game.gluttle, game.MAP);
}
