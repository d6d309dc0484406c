#include "draw/magnify.hpp"

#include <cstdint>
#include <cstring>

namespace {

std::uint8_t* row_at(SDL_Surface* s, int y) {
  return static_cast<std::uint8_t*>(s->pixels) + std::ptrdiff_t{y} * s->pitch;
}

const std::uint8_t* row_at(const SDL_Surface* s, int y) {
  return static_cast<const std::uint8_t*>(s->pixels) + std::ptrdiff_t{y} * s->pitch;
}

// One row of the picture, each pixel `scale` times over, onto a row of the window.
void widen(const std::uint8_t* from, std::uint8_t* to, int pixels, int scale, int bytes) {
  if (bytes == 4) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(from);
    auto* out = reinterpret_cast<std::uint32_t*>(to);
    for (int x = 0; x < pixels; ++x) {
      for (int i = 0; i < scale; ++i) *out++ = in[x];
    }
    return;
  }
  for (int x = 0; x < pixels; ++x) {
    for (int i = 0; i < scale; ++i, to += bytes) std::memcpy(to, from, bytes);
    from += bytes;
  }
}

}  // namespace

SDL_Rect magnify(const SDL_Surface* picture, SDL_Surface* window, const SDL_Rect& part, int scale,
                 Color leftover) {
  SDL_Rect inside;
  const SDL_Rect bounds{0, 0, picture->w, picture->h};
  if (scale < 1 || SDL_IntersectRect(&part, &bounds, &inside) == SDL_FALSE) return {0, 0, 0, 0};
  const int bytes = picture->format->BytesPerPixel;
  const int right = inside.x + inside.w == picture->w ? window->w : (inside.x + inside.w) * scale;
  const int bottom = inside.y + inside.h == picture->h ? window->h : (inside.y + inside.h) * scale;
  const SDL_Rect changed{inside.x * scale, inside.y * scale, right - inside.x * scale,
                         bottom - inside.y * scale};
  const int wide = inside.w * scale;
  const std::size_t wide_bytes = static_cast<std::size_t>(wide) * bytes;
  const Uint32 beyond = SDL_MapRGB(window->format, leftover.r, leftover.g, leftover.b);

  // Beyond the picture's edges: the colour, in the window's own format.
  const auto fill_beyond = [&](std::uint8_t* row, int from_x, int to_x) {
    for (int x = from_x; x < to_x; ++x) {
      std::memcpy(row + std::ptrdiff_t{x} * bytes, &beyond, bytes);
    }
  };

  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    std::uint8_t* first = row_at(window, y * scale) + std::ptrdiff_t{changed.x} * bytes;
    widen(row_at(picture, y) + std::ptrdiff_t{inside.x} * bytes, first, inside.w, scale, bytes);
    fill_beyond(row_at(window, y * scale), changed.x + wide, right);
    for (int i = 1; i < scale; ++i) {
      std::uint8_t* row = row_at(window, y * scale + i);
      std::memcpy(row + std::ptrdiff_t{changed.x} * bytes, first, wide_bytes);
      fill_beyond(row, changed.x + wide, right);
    }
  }
  for (int y = (inside.y + inside.h) * scale; y < bottom; ++y) {
    fill_beyond(row_at(window, y), changed.x, right);
  }
  return changed;
}
