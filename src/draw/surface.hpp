#pragma once

#include <SDL2/SDL.h>

#include <memory>

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// An SDL surface that frees itself.
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An offscreen surface in the window's usual pixel format, every pixel transparent black as SDL
// makes it; null when SDL cannot make one.
inline Surface make_surface(int width, int height) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}
