#pragma once

// What a key press does, in every state of the game.

#include "game/game.hpp"
#include "input/events.hpp"

constexpr int NAME_MAX_CODE_POINTS = 10;

// Return opens the name entry; S and M turn the shake and the sound on or off.
void handle_menu_key(Game& game, const KeyPress& press);

// Letters and digits of any script, and the marks that sit on them, are typed up to
// NAME_MAX_CODE_POINTS, Backspace takes one back, and Return starts a game once there is a name.
void handle_name_key(Game& game, const KeyPress& press);

// R leads back to the menu with the name emptied.
void handle_end_key(Game& game, const KeyPress& press);

// Return tries the guess, Backspace takes back a letter, and letters of any script are typed in
// lower case up to four; everything else is ignored, the steering keys included.
void handle_puzzle_key(Game& game, const KeyPress& press);

// 1 on the main keyboard takes the points, 2 the life; every other key is ignored.
void handle_reward_key(Game& game, const KeyPress& press);

// Hands the press to whichever part of the game owns the current state.
void handle_key(Game& game, const KeyPress& press);
