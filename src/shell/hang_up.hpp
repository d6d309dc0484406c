#pragma once

// The end of the terminal or the session the game runs in, taken as a close: the window goes and
// a result on its way is still stored, as when the player closes the window.

#include <SDL2/SDL.h>

#include "scores/table_writer.hpp"

// Once the window is open; the writer must outlive the window.
void close_when_the_session_ends(SDL_Window* window, TableWriter& writer);
