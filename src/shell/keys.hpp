#pragma once

#include "game/game.hpp"
#include "input/events.hpp"

constexpr int NAME_MAX_CODE_POINTS = 10;

void handle_menu_key(Game& game, const KeyPress& press);
void handle_name_key(Game& game, const KeyPress& press);
void handle_end_key(Game& game, const KeyPress& press);

// Hands the press to whichever part of the game owns the current state.
void handle_key(Game& game, const KeyPress& press);
