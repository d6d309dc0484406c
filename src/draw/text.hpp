#pragma once

// Text, the way every screen writes it: anti-aliased, in one colour, on a transparent background,
// placed by its top-left corner.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "draw/palette.hpp"
#include "draw/surface.hpp"

constexpr int FONT_SIZE = 16;        // body texts and the HUD
constexpr int TITLE_FONT_SIZE = 22;  // headings

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

// The game's two faces, and the texts most recently rendered in them: most texts read the same
// from one frame to the next, and a blit costs far less than rendering the glyphs again.
class Fonts {
 public:
  Fonts() = default;
  Fonts(FontHandle font, FontHandle title_font);

  TTF_Font* font() const { return font_.get(); }
  TTF_Font* title_font() const { return title_font_.get(); }
  bool loaded() const { return font_ && title_font_; }

  // Blends the text with its top-left corner at (x, y). Empty text draws nothing.
  void write(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color, int x,
             int y);

  // Blends the text with its left edge at centre_x minus half its rendered width, rounded down.
  void write_centred(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color,
                     int centre_x, int y);

  // The rendered width in pixels; 0 for empty text or text the face cannot render.
  int width(TTF_Font* face, std::string_view text);

 private:
  struct Rendered {
    TTF_Font* face;
    Color color;
    std::string text;
    Surface pixels;
    std::uint64_t last_use;
  };
  static constexpr std::size_t KEPT = 32;

  // The text rendered in the face and colour, from the cache when it is there; null for empty
  // text or text the face cannot render.
  const SDL_Surface* rendered(TTF_Font* face, std::string_view text, Color color);
  // Blends the rendered text with its top-left corner at (x, y), or notes it on a sketch.
  static void blit(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color,
                   const SDL_Surface* pixels, int x, int y);

  FontHandle font_;
  FontHandle title_font_;
  std::vector<Rendered> recent_;
  std::uint64_t uses_ = 0;
};
