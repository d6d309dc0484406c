#pragma once

// What the game does when its X display goes away (the X server ended, or the connection to it
// broke). Xlib then ends the process, which would take the table's writer with it in the middle
// of a result: first, one line says what happened and the result on its way is stored. Apart
// from main.cpp because Xlib's header takes names the game uses (Window, Screen, KeyPress).

#include <SDL2/SDL.h>

#include "scores/table_writer.hpp"

// Nothing happens on any video driver but x11. The writer must outlive the window.
void finish_results_when_the_display_goes(SDL_Window* window, TableWriter& writer);

// Lets pass the harmless X error of SDL's wake-up sent to a window that has just closed, and no
// other. Called before SDL starts its video.
void let_late_wake_ups_pass();
