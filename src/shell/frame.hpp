#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "shell/events.hpp"
#include "shell/game.hpp"

// Everything a frame decides, given the frame's clock reading and the events queued since the
// previous frame. Returns false when the window was closed: the caller ends the process at once
// and the rest of the frame is not run.
bool update(Game& game, std::int64_t now, const std::vector<Event>& events);

// Paints the whole frame from scratch; never changes the game.
void draw(const Game& game, SDL_Surface* screen);
