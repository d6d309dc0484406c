#pragma once

#include "shell/game.hpp"

// The moves of one frame of play: the avatar first, then each chaser in list order, given the
// avatar where it now stands.
void move_actors(Game& game);
