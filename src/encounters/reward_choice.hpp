#pragma once

// A reward item stops play for five seconds to offer bonus points or an extra life.

#include <cstdint>
#include <string>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr int REWARD_POINTS = 300;
constexpr std::int64_t REWARD_TIME_LIMIT_MS = 5000;

// Opens the choice, asking for its tone.
void start_reward_choice(Game& game);

// Play resumes with nothing granted once the time limit has passed.
void update_reward_choice(Game& game);

// The first reading at which the seconds shown or the time-out change.
std::int64_t reward_choice_next_change(const Game& game);

// "Choose in " and the whole seconds left, never below 0.
std::string reward_countdown(const Game& game);

// The dimmed scene, the two offers and the seconds left.
void draw_reward_choice(const Game& game, Canvas& canvas, Fonts& fonts);
