#pragma once

// Text, the way every screen writes it: anti-aliased, in one colour, on a transparent background,
// placed by its top-left corner.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/palette.hpp"
#include "draw/picture.hpp"
#include "draw/surface.hpp"

constexpr int FONT_SIZE = 16;        // body texts and the HUD
constexpr int TITLE_FONT_SIZE = 22;  // headings

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

// A font file that has a character the game's faces lack.
struct FaceFile {
  std::string path;
  int index = 0;           // the face within the file
  bool make_bold = false;  // the file is not bold: SDL_ttf emboldens it, as for the game's faces
  friend bool operator==(const FaceFile&, const FaceFile&) = default;
};

// Finds a face that has the code point, or none when the system has no such face.
using FindFace = std::function<std::optional<FaceFile>(char32_t)>;

// The game's two faces, and the texts most recently rendered in them: most texts read the same
// from one frame to the next, and a blit costs far less than rendering the glyphs again.
//
// A name may be written in any script, and the game's faces cover only a few. A character they
// lack is drawn in a fallback face that `find_fallback` names, opened at the same size. A line is
// set as its readers read it: cut into runs by direction and script (text/bidi.hpp) and by face,
// each run shaped by SDL_ttf in its direction and script, the runs placed in the order they
// stand on screen; Hebrew reads from right to left and Arabic letters join. A character no face
// has is a box, so that nothing typed is blank. Left-to-right text the game's face covers
// entirely is rendered exactly as SDL_ttf renders it.
class Fonts {
 public:
  Fonts() = default;
  Fonts(FontHandle font, FontHandle title_font, FindFace find_fallback = {});

  TTF_Font* font() const { return font_.get(); }
  TTF_Font* title_font() const { return title_font_.get(); }
  bool loaded() const { return font_ && title_font_; }

  // The text with its top-left corner at (x, y), blended over what is below; a fallback face's
  // glyph taller than the game's face reaches above y rather than lowering the line. Empty text
  // draws nothing.
  void write(Canvas& canvas, TTF_Font* face, std::string_view text, Color color, int x, int y);

  // The width the text would be written in, measured without rendering it; 0 for empty text.
  int width(TTF_Font* face, std::string_view text);

  // The same with its left edge at centre_x minus half its rendered width, rounded down.
  void write_centred(Canvas& canvas, TTF_Font* face, std::string_view text, Color color,
                     int centre_x, int y);

 private:
  // Only the kit's execute paints (draw/draw.cpp), and it reaches the text's pixels through this.
  friend struct TextPainter;
  // Blends a text shape's pixels onto the surface, within its clip rectangle and the shape's
  // own rectangle.
  void paint_text(SDL_Surface* surface, const TextShape& text);

  struct Rendered {
    TTF_Font* face;
    Color color;
    std::string text;
    Surface pixels;
    int rise;  // how far its glyphs reach above the top-left corner it is written at
    std::uint64_t last_use;
  };
  static constexpr std::size_t KEPT = 32;

  // A stretch of text drawn in one face, one direction and one script.
  struct Run {
    TTF_Font* face;
    std::string text;
    bool right_to_left;
    std::string script;  // ISO 15924, as SDL_ttf is told; empty for none
    int width;
    int top;              // the tallest glyph's top, in pixels above the baseline
    int box_advance = 0;  // for characters no face has (`face` null): the width of each box
  };

  struct Fallback {
    FaceFile file;
    int size;
    FontHandle face;
  };

  // The text rendered in the face and colour, from the cache when it is there; null for empty
  // text or text the face cannot render.
  const Rendered* rendered(TTF_Font* face, std::string_view text, Color color);
  // Records the rendered text with its top-left corner at (x, y).
  void record(Canvas& canvas, TTF_Font* face, std::string_view text, Color color,
              const Rendered& drawn, int x, int y);

  // What the face is, as shapes hold it; worked out once per face these fonts are handed.
  const TextFace& value_of(TTF_Font* face);
  // The face these fonts hold that is `face`; null when they hold none.
  TTF_Font* holding(const TextFace& face) const;

  // The text cut where its direction, its script or the face drawing it changes, in the order
  // the runs stand on screen, without its bidirectional controls and with U+FFFD for its control
  // characters; a run of characters no face has is drawn as boxes (its face null). Measured
  // unless it is plain.
  std::vector<Run> runs(TTF_Font* face, std::string_view text);
  // True when `face` draws the whole cut from left to right in one piece, as SDL_ttf renders a
  // text by itself.
  static bool plain(const TTF_Font* face, const std::vector<Run>& cut);
  // A run of boxes: one a digit wide for each character but the marks on them.
  static void measure_boxes(TTF_Font* face, Run& run);

  // The runs side by side from left to right on the baseline of `face`'s own glyphs, and how far
  // taller glyphs of other faces reach above it.
  static Surface compose(TTF_Font* face, const std::vector<Run>& runs, Color color, int& rise);

  // The face that draws a code point `face` lacks; null when none does.
  TTF_Font* fallback_for(TTF_Font* face, char32_t code_point);

  FontHandle font_;
  FontHandle title_font_;
  std::vector<std::pair<TTF_Font*, TextFace>> faces_;  // the faces written in, and their values
  std::vector<Rendered> recent_;
  std::uint64_t uses_ = 0;

  // Texts measured and not rendered, the oldest replaced first.
  struct Measured {
    TTF_Font* face;
    std::string text;
    int width;
  };
  std::vector<Measured> measured_;
  std::size_t next_measured_ = 0;

  FindFace find_fallback_;
  std::map<char32_t, std::optional<FaceFile>> found_;  // what find_fallback_ said, once each
  std::map<std::pair<TTF_Font*, char32_t>, TTF_Font*> fallback_of_;
  std::vector<Fallback> fallbacks_;  // opened once per file and size
};
