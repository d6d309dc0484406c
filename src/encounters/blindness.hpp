#pragma once

// A poison item blinds the player: all but a small circle round the avatar goes dark for ten
// seconds, ten more for each further poison item taken while blind. Play goes on meanwhile.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr std::int64_t BLINDNESS_MS = 10000;
constexpr int POISON_SHAKE_FRAMES = 25;
constexpr int CLEAR_RADIUS = 85;
constexpr int BLINDNESS_TEXT_TOP = 45;

// Starts the blindness or lengthens it, shakes the screen and asks for the poison tone.
void start_blindness(Game& game);

// Ends the blindness in the first frame past its end, whatever the state.
void expire_blindness(Game& game);

// The first reading at which the seconds shown change or the blindness ends; NEVER_CHANGES when
// the player sees.
std::int64_t blindness_next_change(const Game& game);

// "AMBUSH BLINDNESS! " and the whole seconds left, never below 0.
std::string blindness_countdown(const Game& game);

// The darkness with its clear circle round the avatar (shake included), and the countdown.
void draw_blindness(const Game& game, Canvas& canvas, Fonts& fonts);
