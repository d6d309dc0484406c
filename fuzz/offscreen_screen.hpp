#pragma once

// A stand-in for the window, for the soak and the game's fuzzer: pixels they set and copy
// themselves, which the game's own code never does (only the drawing kit paints).

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/surface.hpp"
#include "game/game.hpp"
#include "shell/loop.hpp"

// Every pixel of the surface set to the one pixel value.
inline void fill_surface(SDL_Surface* surface, std::uint32_t pixel) {
  SDL_FillRect(surface, nullptr, pixel);
}

// The part of `from` copied onto the same place of `to`, pixels as they are (no blending); both
// of one format and size.
inline void copy_part(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& part) {
  SDL_Rect inside;
  const SDL_Rect bounds{0, 0, to->w, to->h};
  if (SDL_IntersectRect(&part, &bounds, &inside) == SDL_FALSE) return;
  const int bytes = from->format->BytesPerPixel;
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(to->pixels) + std::ptrdiff_t{y} * to->pitch +
                    std::ptrdiff_t{inside.x} * bytes,
                static_cast<const std::uint8_t*>(from->pixels) + std::ptrdiff_t{y} * from->pitch +
                    std::ptrdiff_t{inside.x} * bytes,
                static_cast<std::size_t>(inside.w) * bytes);
  }
}

// A surface of the game's window size, and a second one that holds what the window shows,
// which only the presented parts reach.
class OffscreenScreen final : public Screen {
 public:
  explicit OffscreenScreen(const Game& game) : game_(game) {}

  SDL_Surface* surface() override {
    const int width = game_.WIDTH;
    const int height = game_.HEIGHT;
    if (withheld_ || width <= 0 || height <= 0) return nullptr;
    if (!surface_ || surface_->w != width || surface_->h != height) {
      // Never two of the largest at once.
      surface_.reset();
      shown_.reset();
      surface_ = make_surface(width, height);
      shown_ = make_surface(width, height);
      if (!surface_ || !shown_) {
        surface_.reset();
        shown_.reset();
        return nullptr;
      }
      fill_surface(surface_.get(), leftover_);
      fill_surface(shown_.get(), leftover_);
    }
    return surface_.get();
  }

  bool present(const std::vector<SDL_Rect>& parts) override {
    for (const SDL_Rect& part : parts) copy_part(surface_.get(), shown_.get(), part);
    return true;
  }

  // What the window would show; null before the first present after a new surface.
  const SDL_Surface* shown() const { return shown_.get(); }
  // A new surface and the shown picture start out as leftovers: pixels that no frame painted,
  // which a repaint must never let through.
  void fill_new_with(std::uint32_t leftover) { leftover_ = leftover; }
  // While withheld there is no surface, as for a window of no area: frames are not painted.
  void withhold(bool withheld) { withheld_ = withheld; }

 private:
  const Game& game_;
  Surface surface_;
  Surface shown_;
  std::uint32_t leftover_ = 0;
  bool withheld_ = false;
};
