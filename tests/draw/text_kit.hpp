#pragma once

// Pictures of text for the text tests: the kit's own rendering against SDL_ttf's and against
// glyphs laid out one by one, shared by the portable cases and the Linux ones.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/draw.hpp"
#include "support.hpp"
#include "text/bidi.hpp"
#include "text/unicode.hpp"

// Latin, Cyrillic and Hebrew letters, as the name entry takes them: the game's face has the first
// six, a fallback face the last four.
inline const std::string MIXED = "Zo\u00eb\u0416\u0443\u043a\u05e9\u05dc\u05d5\u05dd";
inline const std::string LATIN_AND_CYRILLIC = "Zo\u00eb\u0416\u0443\u043a";
inline const std::string HEBREW = "\u05e9\u05dc\u05d5\u05dd";

inline constexpr int W = 400;
inline constexpr int H = 80;
inline constexpr int X = 30;
inline constexpr int Y = 20;

inline Surface canvas() {
  Surface s = make_surface(W, H);
  fill_rect(s.get(), 0, 0, W, H, BLACK);
  return s;
}

// The text as SDL_ttf renders it in one piece, blended at (x, y).
inline Surface rendered_whole(TTF_Font* face, const std::string& text, Color color, int x = X,
                              int y = Y) {
  Surface s = canvas();
  Surface pixels(TTF_RenderUTF8_Blended(face, text.c_str(), {color.r, color.g, color.b, 255}));
  SDL_Rect where{x, y, 0, 0};
  if (pixels) SDL_BlitSurface(pixels.get(), nullptr, s.get(), &where);
  return s;
}

inline Surface written(Fonts& fonts, TTF_Font* face, const std::string& text, Color color) {
  Surface s = canvas();
  write_on(s.get(), fonts, face, text, color, X, Y);
  return s;
}

inline int differing(const Surface& a, const Surface& b) {
  int count = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) count += !(pixel_at(a.get(), x, y) == pixel_at(b.get(), x, y));
  return count;
}

inline bool lit(const Surface& s, int x, int y) { return !(pixel_at(s.get(), x, y) == BLACK); }

// Pixels at least half covered, for white text on the background.
inline bool strong(const Surface& s, int x, int y) { return pixel_at(s.get(), x, y).g >= 128; }

struct Ink {
  int left = W, right = -1, top = H, bottom = -1;  // inclusive; empty while right < left
  bool empty() const { return right < left; }
};

// Where the pixels that pass `test` lie, within columns [from, to).
template <typename Test>
inline Ink ink(const Surface& s, int from, int to, Test test) {
  Ink box;
  for (int y = 0; y < H; ++y)
    for (int x = std::max(from, 0); x < std::min(to, W); ++x)
      if (test(s, x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Faces open only once SDL_ttf runs; test_fonts() starts it, but a test may run alone.
inline void start_ttf() {
  if (TTF_WasInit() == 0) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
}

// The two game faces, with no fallback face at all.
inline Fonts without_fallback() {
  start_ttf();
  std::string error;
  FontHandle font = open_bold_font("Courier", FONT_SIZE, error);
  FontHandle title_font = open_bold_font("Courier", TITLE_FONT_SIZE, error);
  EXPECT_TRUE(font && title_font) << error;
  return Fonts(std::move(font), std::move(title_font));
}

// The UTF-8 code points of a text, each as its own string.
inline std::vector<std::string> code_points(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The face fontconfig gives for the code point, opened at the size as the game opens it.
inline FontHandle open_face(const FaceFile& file, int size) {
  FontHandle opened(TTF_OpenFontIndex(file.path.c_str(), size, file.index));
  if (opened && file.make_bold) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
  return opened;
}

// A line laid out glyph by glyph from outside the game's code: each run's glyphs (a code point
// that names the glyph, and its advance in 64ths of a pixel) follow each other on the pen, and
// each run takes the box SDL_ttf gives a text, from its leftmost to its rightmost ink or pen
// position; the runs stand side by side from x = X.
struct Glyph {
  char32_t code_point;
  int advance;
};
struct Placed {
  char32_t code_point;
  int x;  // where its pen position stands
};
struct Layout {
  std::vector<Placed> glyphs;
  int width = 0;
};
inline Layout lay_out(TTF_Font* face, const std::vector<std::vector<Glyph>>& runs) {
  Layout layout;
  int left = X;
  for (const std::vector<Glyph>& run : runs) {
    int pen = 0;  // in 64ths
    int box_left = 0;
    int box_right = 0;
    std::vector<Placed> placed;
    for (const Glyph& g : run) {
      int min_x = 0;
      int max_x = 0;
      TTF_GlyphMetrics32(face, g.code_point, &min_x, &max_x, nullptr, nullptr, nullptr);
      box_left = std::min(box_left, pen / 64 + min_x);
      box_right = std::max(box_right, pen / 64 + max_x);
      placed.push_back({g.code_point, pen / 64});
      pen += g.advance;
    }
    box_right = std::max(box_right, pen / 64);
    for (Placed& p : placed) layout.glyphs.push_back({p.code_point, left - box_left + p.x});
    left += box_right - box_left;
  }
  layout.width = left - X;
  return layout;
}

// How many pixels of `s` differ from the glyphs each drawn alone by SDL_ttf at their places, on
// a baseline that `dy` moves down. Where the ink of two glyphs meets (an Arabic join) how the
// two combine is SDL_ttf's own business, and those pixels are not compared.
inline int differing_from_glyphs(const Surface& s, TTF_Font* face, const Layout& layout, int dy) {
  Surface expected = canvas();
  std::vector<int> inked(std::size_t{W} * H, 0);
  for (const Placed& g : layout.glyphs) {
    Surface alone(TTF_RenderGlyph32_Blended(face, g.code_point, {255, 255, 255, 255}));
    if (!alone) continue;
    // SDL_ttf widens a glyph's picture leftwards when its ink starts left of the pen.
    int min_x = 0;
    TTF_GlyphMetrics32(face, g.code_point, &min_x, nullptr, nullptr, nullptr, nullptr);
    const int left = g.x + std::min(min_x, 0);
    SDL_Rect where{left, Y + dy, 0, 0};
    SDL_BlitSurface(alone.get(), nullptr, expected.get(), &where);
    Surface mark = make_surface(W, H);
    fill_rect(mark.get(), 0, 0, W, H, BLACK);
    where = {left, Y + dy, 0, 0};
    SDL_BlitSurface(alone.get(), nullptr, mark.get(), &where);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) inked[static_cast<std::size_t>(y * W + x)] += lit(mark, x, y);
  }
  int count = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      count += inked[static_cast<std::size_t>(y * W + x)] < 2 &&
               !(pixel_at(s.get(), x, y) == pixel_at(expected.get(), x, y));
  return count;
}

// The fewest differing pixels over the heights a common baseline may put the glyphs at.
inline int fewest_differing(const Surface& s, TTF_Font* face, const Layout& layout) {
  int fewest = W * H;
  for (int dy = -12; dy <= 12; ++dy)
    fewest = std::min(fewest, differing_from_glyphs(s, face, layout, dy));
  return fewest;
}
