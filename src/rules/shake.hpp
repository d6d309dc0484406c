#pragma once

#include "game/game.hpp"

constexpr int SHAKE_REACH = 4;  // offsets run from -4 to 4 pixels

// This frame's shake offsets: zero, unless frames are left to shake and the setting is on.
void update_shake(Game& game);
