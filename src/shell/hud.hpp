#pragma once

// The heads-up display.

#include <SDL2/SDL.h>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr int HUD_TOP = 15;
constexpr int HUD_LIVES_LEFT_OF_EDGE = 100;

// Name and score at the maze's left edge, lives near its right; never shaken.
void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts);
