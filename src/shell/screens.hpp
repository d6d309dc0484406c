#pragma once

// The full-window screens of the menu, the name entry and the two ends of a game, drawn over the
// scene. Every text is centred on the window, at a fixed distance from its middle row.

#include <SDL2/SDL.h>

#include <vector>

#include "draw/text.hpp"
#include "game/game.hpp"
#include "scores/table_format.hpp"

constexpr std::uint8_t NAME_INPUT_LAYER_ALPHA = 240;

// Hides the scene under an opaque layer; the table's entries are listed best first.
void draw_menu(const Game& game, Canvas& canvas, Fonts& fonts,
               const std::vector<HighScoreEntry>& entries);

// Lets the scene show faintly through a dark layer.
void draw_name_input(const Game& game, Canvas& canvas, Fonts& fonts);

// The end screens leave the scene in full view.
void draw_game_over(Canvas& canvas, Fonts& fonts);
void draw_victory(Canvas& canvas, Fonts& fonts);
