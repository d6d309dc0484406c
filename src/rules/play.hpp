#pragma once

#include "game/game.hpp"

constexpr int TOUCH_DISTANCE = 12;  // pixels on both axes, strictly less
constexpr int TOUCH_SHAKE_FRAMES = 30;

// The moves of one frame of play: the avatar first, then each chaser in list order, given the
// avatar where it now stands.
void move_actors(Game& game);

// No dot left: the game is won, and its result is to be entered.
void check_victory(Game& game);

// Each chaser touching the avatar, in list order, takes a life, starts a shake, asks for the
// hurt tone and goes back to its corner; the last life ends the game where it stands, and its
// result is to be entered. A game that has just ended, won or lost, takes no further touch, so
// its result is entered once and lives never fall below zero.
void check_contact(Game& game);
