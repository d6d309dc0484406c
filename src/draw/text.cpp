#include "draw/text.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "draw/draw.hpp"
#include "text/bidi.hpp"
#include "text/unicode.hpp"

Fonts::Fonts(FontHandle font, FontHandle title_font, FindFace find_fallback)
    : font_(std::move(font)),
      title_font_(std::move(title_font)),
      find_fallback_(std::move(find_fallback)) {}

TTF_Font* Fonts::fallback_for(TTF_Font* face, char32_t code_point) {
  const auto known = fallback_of_.find({face, code_point});
  if (known != fallback_of_.end()) return known->second;

  TTF_Font* chosen = nullptr;
  const int size = face == font_.get()         ? FONT_SIZE
                   : face == title_font_.get() ? TITLE_FONT_SIZE
                                               : 0;
  if (size != 0 && find_fallback_) {
    auto found = found_.find(code_point);
    if (found == found_.end()) found = found_.emplace(code_point, find_fallback_(code_point)).first;
    if (const std::optional<FaceFile>& file = found->second) {
      auto open = std::find_if(fallbacks_.begin(), fallbacks_.end(), [&](const Fallback& f) {
        return f.file == *file && f.size == size;
      });
      if (open == fallbacks_.end()) {
        FontHandle opened(TTF_OpenFontIndex(file->path.c_str(), size, file->index));
        if (opened && file->make_bold) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
        // A file that will not open is remembered as such, so it is not tried every frame.
        fallbacks_.push_back({*file, size, std::move(opened)});
        open = std::prev(fallbacks_.end());
      }
      // The system's list of characters and SDL_ttf's reading of the file may disagree.
      if (open->face && TTF_GlyphIsProvided32(open->face.get(), code_point) != 0)
        chosen = open->face.get();
    }
  }
  fallback_of_.emplace(std::pair{face, code_point}, chosen);
  return chosen;
}

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';
constexpr std::string_view REPLACEMENT_BYTES = "\uFFFD";

// SDL_ttf keeps the direction and the script on the face, shared by every text drawn in it:
// they hold for one run and are set back to SDL_ttf's own defaults (left to right, no script)
// when it is measured or rendered.
class Shaping {
 public:
  Shaping(TTF_Font* face, bool right_to_left, const std::string& script) : face_(face) {
    if (right_to_left) TTF_SetFontDirection(face, TTF_DIRECTION_RTL);
    if (!script.empty()) TTF_SetFontScriptName(face, script.c_str());
  }
  ~Shaping() {
    TTF_SetFontDirection(face_, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(face_, "Zzzz");
  }
  Shaping(const Shaping&) = delete;
  Shaping& operator=(const Shaping&) = delete;

 private:
  TTF_Font* face_;
};

}  // namespace

std::vector<Fonts::Run> Fonts::runs(TTF_Font* face, std::string_view text) {
  std::vector<Run> cut;
  for (const TextRun& shown : visual_runs(text)) {
    std::vector<Run> pieces;
    each_code_point(text.substr(shown.start, shown.length), [&](std::int32_t c,
                                                                std::string_view bytes) {
      // Bytes that are no character stay with the game's face, as SDL_ttf has always drawn them.
      TTF_Font* drawn_by = face;
      if (c >= 0) {
        auto code_point = static_cast<char32_t>(c);
        if (is_bidi_control(code_point)) return true;
        // A control character has no glyph, and a NUL would end the text SDL_ttf is handed.
        if (is_control(code_point)) {
          code_point = REPLACEMENT_CHARACTER;
          bytes = REPLACEMENT_BYTES;
        }
        Run* before = pieces.empty() ? nullptr : &pieces.back();
        if (is_mark(code_point) && before != nullptr &&
            (before->face == nullptr ||
             TTF_GlyphIsProvided32(before->face, static_cast<Uint32>(code_point)) != 0)) {
          // A mark is shaped with the letter it sits on, or goes into that letter's box.
          drawn_by = before->face;
        } else if (TTF_GlyphIsProvided32(face, static_cast<Uint32>(code_point)) == 0) {
          drawn_by = fallback_for(face, code_point);
          // What no face has is drawn as a box, but for what is meant to be unseen.
          if (drawn_by == nullptr && is_default_ignorable(code_point)) drawn_by = face;
        }
      }
      if (pieces.empty() || pieces.back().face != drawn_by) {
        // Left-to-right text in the game's own face (Latin, Greek, Cyrillic, digits) is shaped
        // with no script named, as it always has been: naming Latin would turn on the ligatures
        // some faces keep for it (Nimbus Mono PS joins the "ff" of "Effects"), and cutting
        // Greek from Latin would move letters by a pixel.
        const bool as_always = drawn_by == face && !shown.right_to_left;
        pieces.push_back(
            {drawn_by, {}, shown.right_to_left, as_always ? std::string() : shown.script, 0, 0});
      }
      pieces.back().text.append(bytes);
      return true;
    });
    // Within a right-to-left run the first piece typed stands rightmost.
    if (shown.right_to_left) std::reverse(pieces.begin(), pieces.end());
    for (Run& piece : pieces) {
      Run* last = cut.empty() ? nullptr : &cut.back();
      if (last != nullptr && last->face == piece.face && !last->right_to_left &&
          !piece.right_to_left && last->script.empty() && piece.script.empty()) {
        last->text += piece.text;
      } else {
        cut.push_back(std::move(piece));
      }
    }
  }
  if (plain(face, cut)) return cut;
  for (Run& run : cut) {
    if (run.face == nullptr) {
      measure_boxes(face, run);
      continue;
    }
    const Shaping shaping(run.face, run.right_to_left, run.script);
    int h = 0;
    if (TTF_SizeUTF8(run.face, run.text.c_str(), &run.width, &h) != 0) run.width = 0;
    each_code_point(run.text, [&](std::int32_t c, std::string_view) {
      int top = 0;
      if (c >= 0 && TTF_GlyphMetrics32(run.face, static_cast<Uint32>(c), nullptr, nullptr, nullptr,
                                       &top, nullptr) == 0)
        run.top = std::max(run.top, top);
      return true;
    });
  }
  return cut;
}

bool Fonts::plain(const TTF_Font* face, const std::vector<Run>& cut) {
  return cut.size() == 1 && cut.front().face == face && !cut.front().right_to_left;
}

void Fonts::measure_boxes(TTF_Font* face, Run& run) {
  int boxes = 0;
  each_code_point(run.text, [&](std::int32_t c, std::string_view) {
    boxes += c < 0 || !is_mark(static_cast<char32_t>(c)) ? 1 : 0;
    return true;
  });
  int advance = 0;
  int top = 0;
  if (TTF_GlyphMetrics32(face, '0', nullptr, nullptr, nullptr, &top, &advance) != 0) {
    advance = TTF_FontHeight(face) / 2;
    top = TTF_FontAscent(face);
  }
  run.box_advance = std::max(advance, 1);
  run.width = std::max(boxes, 1) * run.box_advance;
  run.top = top;
}

Surface Fonts::compose(TTF_Font* face, const std::vector<Run>& runs, Color color, int& rise) {
  // SDL_ttf puts the baseline at the face's ascent below the top, lower when a glyph reaches
  // higher. The line keeps the baseline its own face's glyphs give it, so that it stands level
  // with the lines beside it, and a taller glyph of a fallback face reaches above its top edge
  // by `rise` pixels instead of pushing it down.
  int baseline = TTF_FontAscent(face);
  int total_width = 0;
  for (const Run& run : runs) {
    if (run.face == face) baseline = std::max(baseline, run.top);
    total_width += run.width;
  }
  rise = 0;
  if (total_width <= 0) return nullptr;

  struct Placed {
    Surface pixels;
    int x, y;
  };
  std::vector<Placed> placed;
  std::vector<SDL_Rect> boxes;
  int bottom = baseline - TTF_FontAscent(face) + TTF_FontHeight(face);
  int x = 0;
  const SDL_Color fg{color.r, color.g, color.b, 255};
  for (const Run& run : runs) {
    if (run.face == nullptr) {
      // One outline a digit wide and a digit high for each character, a pixel clear of its
      // neighbours on either side.
      const int count = std::max(1, run.width / std::max(1, run.box_advance));
      for (int i = 0; i < count; ++i) {
        boxes.push_back({x + i * run.box_advance + 1, baseline - run.top,
                         std::max(1, run.box_advance - 2), run.top});
      }
      x += run.width;
      continue;
    }
    Surface pixels;
    {
      const Shaping shaping(run.face, run.right_to_left, run.script);
      pixels.reset(TTF_RenderUTF8_Blended(run.face, run.text.c_str(), fg));
    }
    if (pixels && pixels->format->format != SDL_PIXELFORMAT_ARGB8888)
      pixels.reset(SDL_ConvertSurfaceFormat(pixels.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (pixels) {
      const int run_baseline = std::max(TTF_FontAscent(run.face), run.top);
      const int y = baseline - run_baseline;
      rise = std::max(rise, -y);
      bottom = std::max(bottom, y + pixels->h);
      placed.push_back({std::move(pixels), x, y});
    }
    x += run.width;
  }
  for (Placed& p : placed) p.y += rise;
  for (SDL_Rect& box : boxes) box.y += rise;
  const int height = rise + bottom;

  Surface whole = make_surface(total_width, height);
  if (!whole) return nullptr;
  SDL_FillRect(whole.get(), nullptr, SDL_MapRGBA(whole->format, color.r, color.g, color.b, 0));
  SDL_SetSurfaceBlendMode(whole.get(), SDL_BLENDMODE_BLEND);
  // Every run is in the same colour, so only coverage needs merging: where two runs' edges
  // touch, the stronger one shows.
  auto* out = static_cast<std::uint8_t*>(whole->pixels);
  for (const Placed& p : placed) {
    const auto* in = static_cast<const std::uint8_t*>(p.pixels->pixels);
    for (int row = std::max(0, -p.y); row < p.pixels->h && p.y + row < height; ++row) {
      const auto* src =
          reinterpret_cast<const std::uint32_t*>(in + std::ptrdiff_t{row} * p.pixels->pitch);
      auto* dst = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t{p.y + row} * whole->pitch);
      for (int col = 0; col < p.pixels->w && p.x + col < total_width; ++col) {
        const std::uint32_t alpha = std::max(src[col] & 0xff000000u, dst[p.x + col] & 0xff000000u);
        dst[p.x + col] = alpha | (dst[p.x + col] & 0x00ffffffu);
      }
    }
  }
  const Uint32 solid = SDL_MapRGBA(whole->format, color.r, color.g, color.b, 255);
  for (const SDL_Rect& box : boxes) {
    const SDL_Rect sides[] = {{box.x, box.y, box.w, 1},
                              {box.x, box.y + box.h - 1, box.w, 1},
                              {box.x, box.y, 1, box.h},
                              {box.x + box.w - 1, box.y, 1, box.h}};
    for (const SDL_Rect& side : sides) SDL_FillRect(whole.get(), &side, solid);
  }
  return whole;
}

const Fonts::Rendered* Fonts::rendered(TTF_Font* face, std::string_view text, Color color) {
  if (text.empty() || face == nullptr) return nullptr;
  ++uses_;
  const auto kept = std::find_if(recent_.begin(), recent_.end(), [&](const Rendered& r) {
    return r.face == face && r.color == color && r.text == text;
  });
  if (kept != recent_.end()) {
    kept->last_use = uses_;
    return &*kept;
  }
  const std::string owned(text);
  const std::vector<Run> cut = runs(face, text);
  int rise = 0;
  Surface pixels = plain(face, cut)
                       ? Surface(TTF_RenderUTF8_Blended(face, cut.front().text.c_str(),
                                                        SDL_Color{color.r, color.g, color.b, 255}))
                       : compose(face, cut, color, rise);
  if (!pixels) return nullptr;
  if (recent_.size() >= KEPT) {
    const auto oldest = std::min_element(
        recent_.begin(), recent_.end(),
        [](const Rendered& a, const Rendered& b) { return a.last_use < b.last_use; });
    recent_.erase(oldest);
  }
  recent_.push_back({face, color, owned, std::move(pixels), rise, uses_});
  return &recent_.back();
}

void Fonts::record(Canvas& canvas, TTF_Font* face, std::string_view text, Color color,
                   const Rendered& drawn, int x, int y) {
  canvas.add(TextShape{value_of(face),
                       std::string(text),
                       color,
                       {x, y - drawn.rise, drawn.pixels->w, drawn.pixels->h}});
}

void Fonts::write(Canvas& canvas, TTF_Font* face, std::string_view text, Color color, int x,
                  int y) {
  const Rendered* drawn = rendered(face, text, color);
  if (drawn == nullptr) return;
  record(canvas, face, text, color, *drawn, x, y);
}

int Fonts::width(TTF_Font* face, std::string_view text) {
  if (text.empty() || face == nullptr) return 0;
  // The HUD measures its line every frame before writing it, and a name too long for it is
  // measured cut at a few places: the same texts, frame after frame.
  const auto drawn = std::find_if(recent_.begin(), recent_.end(), [&](const Rendered& r) {
    return r.face == face && r.text == text;
  });
  if (drawn != recent_.end()) return drawn->pixels->w;
  const auto known = std::find_if(measured_.begin(), measured_.end(), [&](const Measured& m) {
    return m.face == face && m.text == text;
  });
  if (known != measured_.end()) return known->width;
  const std::vector<Run> cut = runs(face, text);
  int measured = 0;
  if (plain(face, cut)) {
    int h = 0;
    if (TTF_SizeUTF8(face, cut.front().text.c_str(), &measured, &h) != 0) measured = 0;
  } else {
    measured = std::accumulate(cut.begin(), cut.end(), 0,
                               [](int total, const Run& run) { return total + run.width; });
  }
  Measured m{face, std::string(text), measured};
  if (measured_.size() < KEPT) {
    measured_.push_back(std::move(m));
  } else {
    measured_[next_measured_] = std::move(m);
  }
  next_measured_ = (next_measured_ + 1) % KEPT;
  return measured;
}

void Fonts::write_centred(Canvas& canvas, TTF_Font* face, std::string_view text, Color color,
                          int centre_x, int y) {
  const Rendered* drawn = rendered(face, text, color);
  if (drawn == nullptr) return;
  record(canvas, face, text, color, *drawn, centre_x - floor_div(drawn->pixels->w, 2), y);
}

const TextFace& Fonts::value_of(TTF_Font* face) {
  for (const auto& [held, value] : faces_) {
    if (held == face) return value;
  }
  const char* family = TTF_FontFaceFamilyName(face);
  const char* style = TTF_FontFaceStyleName(face);
  faces_.emplace_back(face,
                      TextFace{family != nullptr ? family : "", style != nullptr ? style : "",
                               TTF_FontHeight(face), TTF_FontAscent(face), TTF_GetFontStyle(face)});
  return faces_.back().second;
}

TTF_Font* Fonts::holding(const TextFace& face) const {
  for (const auto& [held, value] : faces_) {
    if (value == face) return held;
  }
  return nullptr;
}

void Fonts::paint_text(SDL_Surface* surface, const TextShape& text) {
  TTF_Font* face = holding(text.face);
  if (face == nullptr) return;  // recorded with fonts that hold other faces
  const Rendered* drawn = rendered(face, text.text, text.color);
  if (drawn == nullptr) return;
  SDL_Surface* pixels = drawn->pixels.get();
  // No more than the size recorded, which is the shape's box, whatever these fonts render.
  blend_pixels(pixels, {0, 0, text.rect.w, text.rect.h}, surface, text.rect.x, text.rect.y);
}
