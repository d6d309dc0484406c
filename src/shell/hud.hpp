#pragma once

// The heads-up display.

#include <SDL2/SDL.h>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr int HUD_TOP = 15;
constexpr int HUD_LIVES_LEFT_OF_EDGE = 100;
// The least room between the name and score and the lives, about a character of the HUD's face.
constexpr int HUD_GAP = 10;

// Name and score at the maze's left edge, lives near its right; never shaken. A name too long
// to leave the gap before the lives is cut after its last whole character that leaves it, with
// an ellipsis; the score always shows.
void draw_hud(const Game& game, Canvas& canvas, Fonts& fonts);
