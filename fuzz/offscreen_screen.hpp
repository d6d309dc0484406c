#pragma once

// A stand-in for the window, for the soak, the game's fuzzer and the repaint test, and the one
// comparison of surfaces they check it with: pixels they set, copy and read themselves, which
// the game's own code never does (only the drawing kit paints).

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/draw.hpp"
#include "draw/picture.hpp"
#include "draw/surface.hpp"
#include "draw/text.hpp"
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
// which only the presented parts reach; in the window's usual format unless told another.
class OffscreenScreen final : public Screen {
 public:
  explicit OffscreenScreen(const Game& game, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
      : game_(game), format_(format) {}

  SDL_Surface* surface() override {
    const int width = game_.WIDTH;
    const int height = game_.HEIGHT;
    if (withheld_ || width <= 0 || height <= 0) return nullptr;
    if (!surface_ || surface_->w != width || surface_->h != height) {
      // Never two of the largest at once.
      surface_.reset();
      shown_.reset();
      surface_ = make(width, height);
      shown_ = make(width, height);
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
  // The window lost what it showed (an exposure): leftovers until the next present.
  void lose_shown() {
    if (shown_) fill_surface(shown_.get(), leftover_);
  }
  // SDL made a new surface at the same address and size (a resize and back): leftovers.
  void renew_in_place() {
    if (surface_) fill_surface(surface_.get(), leftover_);
  }

 private:
  Surface make(int width, int height) const {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format_));
  }

  const Game& game_;
  Uint32 format_;
  Surface surface_;
  Surface shown_;
  std::uint32_t leftover_ = 0;
  bool withheld_ = false;
};

// Where two surfaces of one size and format differ in colour (the byte above red is no colour),
// as "the kept picture differs from the one WHAT at (x, y) of WxH: kept, not other"; empty when
// nowhere.
inline std::string surface_fault(const SDL_Surface* kept, const SDL_Surface* other,
                                 const char* what) {
  for (int y = 0; y < kept->h; ++y) {
    const auto* a = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(kept->pixels) + std::ptrdiff_t{y} * kept->pitch);
    const auto* b = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(other->pixels) + std::ptrdiff_t{y} * other->pitch);
    for (int x = 0; x < kept->w; ++x) {
      if (((a[x] ^ b[x]) & 0x00ffffffu) != 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the kept picture differs from the one %s at (%d, %d) of %dx%d: %06x, not "
                      "%06x",
                      what, x, y, kept->w, kept->h, a[x] & 0xffffffu, b[x] & 0xffffffu);
        return line;
      }
    }
  }
  return {};
}

// Where `kept` differs from `picture` executed from scratch on a surface of leftovers (`scratch`,
// remade as needed), or from `shown` (what the window shows); empty when nowhere.
inline std::string picture_fault(const SDL_Surface* kept, const SDL_Surface* shown,
                                 const Picture& picture, Fonts& fonts, Surface& scratch) {
  if (!scratch || scratch->w != kept->w || scratch->h != kept->h) {
    scratch = make_surface(kept->w, kept->h);
    if (!scratch) return {};
  }
  fill_surface(scratch.get(), 0xffbadf00);
  execute(picture, scratch.get(), fonts);
  if (std::string fault = surface_fault(kept, scratch.get(), "executed from scratch");
      !fault.empty()) {
    return fault;
  }
  if (shown == nullptr) return "nothing shown";
  return surface_fault(kept, shown, "shown");
}
