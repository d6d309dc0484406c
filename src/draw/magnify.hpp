#pragma once

#include <SDL2/SDL.h>

#include "draw/palette.hpp"

// Copies `part` of `picture` onto `window` `scale` times larger, each pixel a square of whole
// pixels; both surfaces of one pixel format, the window at least `scale` times the picture. The
// pixels of the window right of or below the magnified picture (fewer than `scale` in each
// row or column) are painted `leftover` where the part reaches the picture's right or bottom
// edge, so a part that shows the whole picture shows the whole window. Returns the rectangle of
// the window it changed (empty when the part misses the picture).
SDL_Rect magnify(const SDL_Surface* picture, SDL_Surface* window, const SDL_Rect& part, int scale,
                 Color leftover);
