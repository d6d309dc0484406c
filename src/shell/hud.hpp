#pragma once

// The heads-up display and the screen shake.

#include <SDL2/SDL.h>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr int SHAKE_REACH = 4;  // offsets run from -4 to 4 pixels
constexpr int HUD_TOP = 15;
constexpr int HUD_LIVES_LEFT_OF_EDGE = 100;

// This frame's shake offsets: zero, unless frames are left to shake and the setting is on.
void update_shake(Game& game);

// Name and score at the maze's left edge, lives near its right; never shaken.
void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts);
