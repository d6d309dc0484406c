#include "draw/draw.hpp"

namespace {

Uint32 map_color(const SDL_Surface* surface, Color color) {
  return SDL_MapRGB(surface->format, color.r, color.g, color.b);
}

}  // namespace

void fill_rect(SDL_Surface* surface, int x, int y, int w, int h, Color color) {
  const SDL_Rect rect{x, y, w, h};
  SDL_FillRect(surface, &rect, map_color(surface, color));
}

void fill_circle(SDL_Surface* surface, int cx, int cy, int radius, Color color) {
  const Uint32 pixel = map_color(surface, color);
  // One span per row keeps the circle a handful of fills rather than a pixel loop.
  int half = radius;
  for (int dy = 0; dy <= radius; ++dy) {
    while (half * half + dy * dy > radius * radius) --half;
    const SDL_Rect upper{cx - half, cy - dy, 2 * half + 1, 1};
    SDL_FillRect(surface, &upper, pixel);
    if (dy != 0) {
      const SDL_Rect lower{cx - half, cy + dy, 2 * half + 1, 1};
      SDL_FillRect(surface, &lower, pixel);
    }
  }
}

void outline_rect(SDL_Surface* surface, int x, int y, int w, int h, Color color) {
  const Uint32 pixel = map_color(surface, color);
  const SDL_Rect sides[4] = {
      {x, y, w, 2}, {x, y + h - 2, w, 2}, {x, y + 2, 2, h - 4}, {x + w - 2, y + 2, 2, h - 4}};
  SDL_FillRects(surface, sides, 4, pixel);
}
