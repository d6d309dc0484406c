#pragma once

#include "shell/game.hpp"

// One frame of play: the avatar moves first, then each chaser in list order, given the avatar
// where it now stands.
void play_update(Game& game);
