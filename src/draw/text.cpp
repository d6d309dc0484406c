#include "draw/text.hpp"

#include <algorithm>

#include "draw/draw.hpp"
#include "draw/sketch.hpp"

Fonts::Fonts(FontHandle font, FontHandle title_font)
    : font_(std::move(font)), title_font_(std::move(title_font)) {}

const SDL_Surface* Fonts::rendered(TTF_Font* face, std::string_view text, Color color) {
  if (text.empty() || face == nullptr) return nullptr;
  ++uses_;
  for (Rendered& r : recent_) {
    if (r.face == face && r.color == color && r.text == text) {
      r.last_use = uses_;
      return r.pixels.get();
    }
  }
  const std::string owned(text);
  Surface pixels(
      TTF_RenderUTF8_Blended(face, owned.c_str(), SDL_Color{color.r, color.g, color.b, 255}));
  if (!pixels) return nullptr;
  if (recent_.size() >= KEPT) {
    const auto oldest = std::min_element(
        recent_.begin(), recent_.end(),
        [](const Rendered& a, const Rendered& b) { return a.last_use < b.last_use; });
    recent_.erase(oldest);
  }
  recent_.push_back({face, color, owned, std::move(pixels), uses_});
  return recent_.back().pixels.get();
}

void Fonts::blit(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color,
                 const SDL_Surface* pixels, int x, int y) {
  if (Sketch* sketch = sketch_of(surface)) {
    sketch->note(surface, Shape::Kind::TEXT, color, 0, {x, y, 0, 0}, {x, y, pixels->w, pixels->h},
                 face, text);
    return;
  }
  SDL_Rect where{x, y, 0, 0};
  SDL_BlitSurface(const_cast<SDL_Surface*>(pixels), nullptr, surface, &where);
}

void Fonts::write(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color, int x,
                  int y) {
  const SDL_Surface* pixels = rendered(face, text, color);
  if (pixels == nullptr) return;
  blit(surface, face, text, color, pixels, x, y);
}

void Fonts::write_centred(SDL_Surface* surface, TTF_Font* face, std::string_view text, Color color,
                          int centre_x, int y) {
  const SDL_Surface* pixels = rendered(face, text, color);
  if (pixels == nullptr) return;
  blit(surface, face, text, color, pixels, centre_x - floor_div(pixels->w, 2), y);
}

int Fonts::width(TTF_Font* face, std::string_view text) {
  if (text.empty() || face == nullptr) return 0;
  const std::string owned(text);
  int w = 0;
  int h = 0;
  return TTF_SizeUTF8(face, owned.c_str(), &w, &h) == 0 ? w : 0;
}
