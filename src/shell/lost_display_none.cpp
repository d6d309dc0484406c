// On Windows no display goes away under a running game: the session's end is hang_up_win.cpp's.

#include "shell/lost_display.hpp"

void finish_results_when_the_display_goes(SDL_Window* /*window*/, TableWriter& /*writer*/) {}

void let_late_wake_ups_pass() {}
