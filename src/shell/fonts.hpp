#pragma once

#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

struct Fonts {
  FontHandle font;        // body texts and the HUD
  FontHandle title_font;  // headings
};

// Finds the system's bold face of the family through fontconfig and opens it at the size, making
// the face bold by rendering when the match has no bold face of its own. TTF_Init must have run.
// On failure returns null and says what is missing in `error`.
FontHandle open_bold_font(const std::string& family, int size, std::string& error);

// Both game fonts; on failure `error` names what is missing and the result holds null handles.
Fonts load_fonts(std::string& error);
