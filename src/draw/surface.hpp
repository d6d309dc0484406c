#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// An SDL surface that frees itself.
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An offscreen surface in the window's usual pixel format; null when SDL cannot make one.
inline Surface make_surface(int width, int height) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Every pixel of the surface set to the one pixel value.
void fill_surface(SDL_Surface* surface, std::uint32_t pixel);

// The part of `from` copied onto the same place of `to`, pixels as they are (no blending); both
// of one format and size.
void copy_part(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& part);
