#include "draw/draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <variant>

#include "draw/surface.hpp"
#include "draw/text.hpp"

// The kit's one way to a text's pixels, which Fonts keeps private from everyone else.
struct TextPainter {
  static void paint(Fonts& fonts, SDL_Surface* surface, const TextShape& text) {
    fonts.paint_text(surface, text);
  }
};

namespace {

Uint32 map_color(const SDL_Surface* surface, Color color) {
  return SDL_MapRGB(surface->format, color.r, color.g, color.b);
}

// What a layer of one colour and alpha makes of one pixel of an XRGB surface: each channel
// (s * a >> 8) + (d * (255 - a) >> 8), as the layer's span loop blends it, the byte above red
// kept. Shapes of one colour painted below such a layer, where it covers every pixel, may be
// painted in their colour so blended instead, and the layer left out there.
struct Tone {
  std::uint16_t keep;
  std::uint32_t added;

  Tone(const SDL_Surface* surface, Color color, std::uint8_t alpha)
      : keep(static_cast<std::uint16_t>(255 - alpha)),
        added((std::uint32_t{color.r} * alpha >> 8) << surface->format->Rshift |
              (std::uint32_t{color.g} * alpha >> 8) << 8 |
              (std::uint32_t{color.b} * alpha >> 8) << surface->format->Bshift) {}

  std::uint32_t operator()(std::uint32_t d) const {
    const std::uint32_t red_blue = ((d & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
    const std::uint32_t green = ((d & 0x0000ff00u) * keep >> 8) & 0x0000ff00u;
    return (d & 0xff000000u) | (red_blue + green + added);
  }
};

// A colour's pixel, under the tone of a layer above it when there is one.
Uint32 pixel_of(const SDL_Surface* surface, Color color, const Tone* tone) {
  const Uint32 pixel = map_color(surface, color);
  return tone != nullptr ? (*tone)(pixel) : pixel;
}

// Half the width of a disc's row dy away from its centre: the largest h with h² + dy² <= r²,
// or -1 for a row outside the disc.
int half_span(int radius, int dy) {
  const int rest = radius * radius - dy * dy;
  if (radius < 0 || rest < 0) return -1;
  int half = static_cast<int>(std::sqrt(static_cast<double>(rest)));
  while (half * half > rest) --half;  // the square root may round either way
  while ((half + 1) * (half + 1) <= rest) ++half;
  return half;
}

// The kit writes shapes itself, row by row with ordinary stores: SDL's fill streams past the
// cache, which suits clearing a whole window but is slow for the short rows of a frame's many
// small shapes. Fills at least this large still go to SDL.
constexpr int LARGE_FILL = 256 * 256;

// Surfaces whose 32-bit pixels the kit may write itself.
bool writes_directly(const SDL_Surface* surface) {
  return surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface);
}

// The part of a rectangle inside the surface's clip rectangle; false when none is.
bool clip(const SDL_Surface* surface, const SDL_Rect& rect, SDL_Rect& inside) {
  return SDL_IntersectRect(&rect, &surface->clip_rect, &inside) == SDL_TRUE;
}

std::uint32_t* row_of(SDL_Surface* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// The pixel loops below come twice, for any processor and for one with AVX2's wide registers,
// and the processor's own answer picks one the first time: once at start-up, with a call
// through a pointer after that. (A choice by the loader, GCC's target_clones, needs ELF's
// indirect functions, which a Windows program has not.)
#if defined(__x86_64__)
#define WIDE_REGISTERS __attribute__((target("avx2")))
bool has_wide_registers() {
  __builtin_cpu_init();
  // int from GCC, bool from clang
  return static_cast<bool>(__builtin_cpu_supports("avx2"));
}
#else
#define WIDE_REGISTERS
bool has_wide_registers() { return false; }
#endif

// Sets `count` pixels from `row` to one value, eight at a time where the processor has wide
// registers: the compiler's own loop stores one pixel at a time, and the background, the walls
// and the discs of every part painted go through here.
[[gnu::always_inline]] inline void fill_span_on(std::uint32_t* row, int count,
                                                std::uint32_t pixel) {
  using Pixels = std::uint32_t __attribute__((vector_size(32)));
  constexpr int PER_STEP = sizeof(Pixels) / 4;
  const Pixels wide = Pixels{} + pixel;
  int x = 0;
  for (; x + PER_STEP <= count; x += PER_STEP) std::memcpy(row + x, &wide, sizeof wide);
  for (; x < count; ++x) row[x] = pixel;
}

void fill_span_any(std::uint32_t* row, int count, std::uint32_t pixel) {
  fill_span_on(row, count, pixel);
}

WIDE_REGISTERS void fill_span_wide(std::uint32_t* row, int count, std::uint32_t pixel) {
  fill_span_on(row, count, pixel);
}

void fill_span(std::uint32_t* row, int count, std::uint32_t pixel) {
  // An outline's sides and a dot's rows are a few pixels each: the call through the pointer
  // would cost more than their stores.
  if (count < 8) {
    for (int x = 0; x < count; ++x) row[x] = pixel;
    return;
  }
  static const auto chosen = has_wide_registers() ? fill_span_wide : fill_span_any;
  chosen(row, count, pixel);
}

// Fills a rectangle with a mapped pixel, within the clip rectangle, as SDL_FillRect would.
void fill_pixels(SDL_Surface* surface, const SDL_Rect& rect, Uint32 pixel) {
  if (!writes_directly(surface)) {
    SDL_FillRect(surface, &rect, pixel);
    return;
  }
  SDL_Rect inside;
  if (!clip(surface, rect, inside)) return;
  if (inside.w * inside.h >= LARGE_FILL) {
    SDL_FillRect(surface, &rect, pixel);
    return;
  }
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    fill_span(row_of(surface, y) + inside.x, inside.w, pixel);
  }
}

Box disc_box(int cx, int cy, int radius) {
  return {cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1};
}

void paint_disc(SDL_Surface* surface, int cx, int cy, int radius, Uint32 pixel) {
  SDL_Rect inside;
  if (radius < 0 || !clip(surface, disc_box(cx, cy, radius).rect(), inside)) return;
  // Over a hundred small discs a frame: writing their rows directly saves SDL's per-call work.
  const bool direct = writes_directly(surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    const int half = half_span(radius, y - cy);
    const int x0 = std::max(cx - half, inside.x);
    const int x1 = std::min(cx + half, inside.x + inside.w - 1);
    if (x0 > x1) continue;
    if (direct) {
      fill_span(row_of(surface, y) + x0, x1 - x0 + 1, pixel);
    } else {
      const SDL_Rect row{x0, y, x1 - x0 + 1, 1};
      SDL_FillRect(surface, &row, pixel);
    }
  }
}

void paint_outline(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel) {
  SDL_Rect inside;
  const SDL_Rect rect{x, y, w, h};
  if (!clip(surface, rect, inside)) return;
  const SDL_Rect sides[4] = {
      {x, y, w, 2}, {x, y + h - 2, w, 2}, {x, y + 2, 2, h - 4}, {x + w - 2, y + 2, 2, h - 4}};
  // A rectangle under four pixels across has sides that would reach past it.
  for (const SDL_Rect& side : sides) {
    SDL_Rect cut;
    if (SDL_IntersectRect(&side, &rect, &cut) == SDL_TRUE) fill_pixels(surface, cut, pixel);
  }
}

// Only the squares the clip rectangle reaches are drawn, each within the row: a look larger than
// its square is cut there rather than reaching past the row's box.
void paint_tile_row(SDL_Surface* surface, const TileRowShape& s, const Tone* tone) {
  const TileSet& tiles = s.tiles;
  const int size = tiles.size;
  if (size <= 0) return;
  SDL_Rect kept_clip;
  SDL_GetClipRect(surface, &kept_clip);
  const SDL_Rect row{s.x, s.y, tiles.columns * size, size};
  SDL_Rect clip_rect;
  if (SDL_IntersectRect(&row, &kept_clip, &clip_rect) == SDL_FALSE) return;
  SDL_SetClipRect(surface, &clip_rect);
  const int first = std::max(0, floor_div(clip_rect.x - s.x, size));
  const int last =
      std::min(tiles.columns - 1, floor_div(clip_rect.x + clip_rect.w - 1 - s.x, size));
  constexpr std::uint64_t CODE_MASK = (1U << TileSet::TILE_BITS) - 1;
  for (int column = first; column <= last; ++column) {
    const auto shift = static_cast<unsigned>((tiles.columns - 1 - column) * TileSet::TILE_BITS);
    const TileLook& look = tiles.looks[(s.key >> shift) & CODE_MASK];
    const int x = s.x + column * size;
    switch (look.kind) {
      case TileLook::Kind::OUTLINE:
        paint_outline(surface, x, s.y, size, size, pixel_of(surface, look.color, tone));
        break;
      case TileLook::Kind::DISC:
        paint_disc(surface, x + size / 2, s.y + size / 2, look.radius,
                   pixel_of(surface, look.color, tone));
        break;
      case TileLook::Kind::NOTHING: break;
    }
  }
  SDL_SetClipRect(surface, &kept_clip);
}

}  // namespace

void fill_rect(Canvas& canvas, int x, int y, int w, int h, Color color) {
  canvas.add(FillShape{{x, y, w, h}, color});
}

void fill_circle(Canvas& canvas, int cx, int cy, int radius, Color color) {
  canvas.add(DiscShape{cx, cy, radius, color});
}

void outline_rect(Canvas& canvas, int x, int y, int w, int h, Color color) {
  canvas.add(OutlineShape{{x, y, w, h}, color});
}

void draw_tile_row(Canvas& canvas, const TileSet& tiles, int x, int y, std::uint64_t codes) {
  canvas.add(TileRowShape{tiles, x, y, codes});
}

void blend_layer(Canvas& canvas, Color color, std::uint8_t alpha) {
  canvas.add(LayerShape{color, alpha});
}

void blend_layer_around(Canvas& canvas, Color color, std::uint8_t alpha, int cx, int cy,
                        int radius) {
  // Two shapes: when only the disc moves, only the disc's old and new places change.
  blend_layer(canvas, color, alpha);
  if (radius >= 0 && alpha != 0) canvas.add(ClearDiscShape{cx, cy, radius});
}

namespace {

// Red and blue sit 16 bits apart and green between them, so each product stays in its own lane.
constexpr std::uint32_t RED_BLUE_LANES = 0x00ff00ff;
constexpr std::uint32_t GREEN_LANE = 0x0000ff00;

// Four bytes a pixel, green in the second and a spare (or alpha) byte on top, red and blue in
// the other two either way round: the desktop's window (XRGB) and the browser's (XBGR).
bool is_xrgb(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Gmask == 0x0000ff00 &&
         ((f->Rmask == 0x00ff0000 && f->Bmask == 0x000000ff) ||
          (f->Rmask == 0x000000ff && f->Bmask == 0x00ff0000));
}

// Blends a layer of one colour and alpha into a span of an XRGB row: `count` pixels from
// `row`. Each channel becomes (s * a >> 8) + (d * (255 - a) >> 8), SDL's blend on such a
// surface; the byte above red is left as it was. Eight pixels at a time, as sixteen 16-bit lanes
// (blue and red in the low bytes, green and the spare byte in the high ones): no product of two
// bytes overflows a lane, and no sum passes 255. Wide registers, where the processor has them,
// halve the work of a layer over the whole window.
[[gnu::always_inline]] inline void blend_span_on(std::uint8_t* row, int count, std::uint16_t keep,
                                                 std::uint32_t added) {
  using Lanes = std::uint16_t __attribute__((vector_size(32)));
  using Pixels = std::uint32_t __attribute__((vector_size(32)));
  constexpr std::ptrdiff_t PER_STEP = sizeof(Pixels) / 4;
  const Pixels add = added - Pixels{};
  std::ptrdiff_t x = 0;
  for (; x + PER_STEP <= count; x += PER_STEP) {
    Pixels d;
    std::memcpy(&d, row + 4 * x, sizeof d);
    const Lanes lanes = reinterpret_cast<Lanes>(d);
    const Lanes low = ((lanes & 0x00ff) * keep) >> 8;
    const Lanes high = (((lanes >> 8) * keep) >> 8) << 8;
    const Pixels mixed = reinterpret_cast<Pixels>(Lanes(low | high));
    const Pixels out = (d & 0xff000000u) | ((mixed & 0x00ffffffu) + add);
    std::memcpy(row + 4 * x, &out, sizeof out);
  }
  for (; x < count; ++x) {
    std::uint32_t d;
    std::memcpy(&d, row + 4 * x, sizeof d);
    const std::uint32_t red_blue = ((d & RED_BLUE_LANES) * keep >> 8) & RED_BLUE_LANES;
    const std::uint32_t green = ((d & GREEN_LANE) * keep >> 8) & GREEN_LANE;
    d = (d & 0xff000000u) | (red_blue + green + added);
    std::memcpy(row + 4 * x, &d, sizeof d);
  }
}

void blend_span_any(std::uint8_t* row, int count, std::uint16_t keep, std::uint32_t added) {
  blend_span_on(row, count, keep, added);
}

WIDE_REGISTERS void blend_span_wide(std::uint8_t* row, int count, std::uint16_t keep,
                                    std::uint32_t added) {
  blend_span_on(row, count, keep, added);
}

void blend_span(std::uint8_t* row, int count, std::uint16_t keep, std::uint32_t added) {
  static const auto chosen = has_wide_registers() ? blend_span_wide : blend_span_any;
  chosen(row, count, keep, added);
}

class SpanBlender {
 public:
  SpanBlender(SDL_Surface* surface, Color color, std::uint8_t alpha)
      : pixels_(static_cast<std::uint8_t*>(surface->pixels)),
        pitch_(surface->pitch),
        tone_(surface, color, alpha) {}

  // Pixels x0 to x1 - 1 of row y, all inside the surface.
  void blend(int y, int x0, int x1) const {
    if (x1 <= x0) return;
    blend_span(pixels_ + std::ptrdiff_t{y} * pitch_ + 4 * std::ptrdiff_t{x0}, x1 - x0, tone_.keep,
               tone_.added);
  }

 private:
  std::uint8_t* pixels_;
  int pitch_;
  Tone tone_;
};

// Rare pixel formats take SDL's own way, through a real layer; the result is the same.
void blit_layer(SDL_Surface* surface, Color color, std::uint8_t alpha, int cx, int cy, int radius) {
  Surface layer(
      SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!layer) return;
  SDL_FillRect(layer.get(), nullptr, SDL_MapRGBA(layer->format, color.r, color.g, color.b, alpha));
  for (int y = 0; y < surface->h; ++y) {
    const int half = half_span(radius, y - cy);
    if (half < 0) continue;
    const SDL_Rect clear{cx - half, y, 2 * half + 1, 1};
    SDL_FillRect(layer.get(), &clear, SDL_MapRGBA(layer->format, 0, 0, 0, 0));
  }
  SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(layer.get(), nullptr, surface, nullptr);
}

// SDL leaves what is below a transparent pixel alone and covers it with an opaque one. A radius
// below zero leaves no pixel clear.
void paint_layer(SDL_Surface* surface, Color color, std::uint8_t alpha, int cx, int cy,
                 int radius) {
  if (alpha == 0) return;
  if (!is_xrgb(surface->format) || SDL_MUSTLOCK(surface) || alpha == 255) {
    if (alpha == 255 && radius < 0) {
      fill_pixels(surface, {0, 0, surface->w, surface->h}, map_color(surface, color));
    } else {
      blit_layer(surface, color, alpha, cx, cy, radius);
    }
    return;
  }
  const SDL_Rect& c = surface->clip_rect;
  const SpanBlender blender(surface, color, alpha);
  const int left = c.x;
  const int right = c.x + c.w;
  for (int y = c.y; y < c.y + c.h; ++y) {
    const int half = half_span(radius, y - cy);
    if (half < 0) {
      blender.blend(y, left, right);
      continue;
    }
    // Left and right of the clear part of this row, each cut to the clip rectangle.
    blender.blend(y, left, std::clamp(cx - half, left, right));
    blender.blend(y, std::clamp(cx + half + 1, left, right), right);
  }
}

// One pixel of per-pixel alpha over another, both with red and blue where the source has them:
// the byte lanes of SDL 2.26's MMX blit (the desktop's on x86-64), whose alpha lane takes the
// source's alpha times 255. Alpha 0 leaves the pixel, 255 copies it, as that blit does.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const std::uint32_t keep = 255 - a;
  const std::uint32_t red_blue = ((s & RED_BLUE_LANES) * a >> 8 & RED_BLUE_LANES) +
                                 ((d & RED_BLUE_LANES) * keep >> 8 & RED_BLUE_LANES);
  const std::uint32_t green =
      ((s & GREEN_LANE) * a >> 8 & GREEN_LANE) + ((d & GREEN_LANE) * keep >> 8 & GREEN_LANE);
  const std::uint32_t top = (a * 255 >> 8) + ((d >> 24) * keep >> 8);
  return top << 24 | red_blue | green;
}

std::uint32_t swap_red_blue(std::uint32_t p) {
  return (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
}

}  // namespace

void blend_pixels(SDL_Surface* source, SDL_Rect from, SDL_Surface* target, int x, int y) {
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 alpha_mod = 0;
  Uint8 r_mod = 0;
  Uint8 g_mod = 0;
  Uint8 b_mod = 0;
  SDL_GetSurfaceBlendMode(source, &mode);
  SDL_GetSurfaceAlphaMod(source, &alpha_mod);
  SDL_GetSurfaceColorMod(source, &r_mod, &g_mod, &b_mod);
  if (source->format->format != SDL_PIXELFORMAT_ARGB8888 || mode != SDL_BLENDMODE_BLEND ||
      alpha_mod != 255 || (r_mod & g_mod & b_mod) != 255 || SDL_MUSTLOCK(source) ||
      !is_xrgb(target->format) || SDL_MUSTLOCK(target)) {
    SDL_Rect where{x, y, 0, 0};
    SDL_BlitSurface(source, &from, target, &where);
    return;
  }
  // Cut as SDL_BlitSurface cuts: to the source, then to the target's clip rectangle.
  if (from.x < 0) {
    from.w += from.x;
    x -= from.x;
    from.x = 0;
  }
  if (from.y < 0) {
    from.h += from.y;
    y -= from.y;
    from.y = 0;
  }
  from.w = std::min(from.w, source->w - from.x);
  from.h = std::min(from.h, source->h - from.y);
  const SDL_Rect& c = target->clip_rect;
  if (const int cut = c.x - x; cut > 0) {
    from.w -= cut;
    from.x += cut;
    x += cut;
  }
  if (const int cut = c.y - y; cut > 0) {
    from.h -= cut;
    from.y += cut;
    y += cut;
  }
  from.w = std::min(from.w, c.x + c.w - x);
  from.h = std::min(from.h, c.y + c.h - y);
  if (from.w <= 0 || from.h <= 0) return;
  const bool swapped = target->format->Rmask != 0x00ff0000;
  const auto* in = static_cast<const std::uint8_t*>(source->pixels);
  for (int row = 0; row < from.h; ++row) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(in + std::ptrdiff_t{from.y + row} * source->pitch) +
        from.x;
    std::uint32_t* dst = row_of(target, y + row) + x;
    for (int col = 0; col < from.w; ++col) {
      std::uint32_t s = 0;
      std::memcpy(&s, src + col, sizeof s);
      dst[col] = over(swapped ? swap_red_blue(s) : s, dst[col]);
    }
  }
}

namespace {

// What a shape is painted with: the surface, the fonts, the shape recorded after it, and the
// tone of a layer above it, where one of one colour is painted in its colour so blended.
struct Painting {
  SDL_Surface* surface;
  Fonts& fonts;
  const Shape* next;  // null for the last shape
  const Tone* tone = nullptr;
};

// Each kind of shape: the box of pixels it may change, within a picture of `whole`, and right
// below it how it paints them, so that neither changes out of sight of the other. A kind missing
// either does not compile, and the picture tests paint every kind with random numbers over a
// sentinel surface, failing on any pixel changed outside the box.

Box box_of(const FillShape& s, const Box&) { return s.rect; }
void paint(const FillShape& s, const Painting& p) {
  fill_pixels(p.surface, s.rect.rect(), pixel_of(p.surface, s.color, p.tone));
}

Box box_of(const DiscShape& s, const Box&) {
  return s.radius < 0 ? Box{} : disc_box(s.cx, s.cy, s.radius);
}
void paint(const DiscShape& s, const Painting& p) {
  paint_disc(p.surface, s.cx, s.cy, s.radius, pixel_of(p.surface, s.color, p.tone));
}

Box box_of(const OutlineShape& s, const Box&) { return s.rect; }
void paint(const OutlineShape& s, const Painting& p) {
  paint_outline(p.surface, s.rect.x, s.rect.y, s.rect.w, s.rect.h,
                pixel_of(p.surface, s.color, p.tone));
}

Box box_of(const LayerShape&, const Box& whole) { return whole; }
void paint(const LayerShape& s, const Painting& p) {
  // A layer and the clear disc recorded right after it are painted together, in one pass.
  const auto* disc = p.next != nullptr ? std::get_if<ClearDiscShape>(&p.next->what) : nullptr;
  if (disc != nullptr) {
    paint_layer(p.surface, s.color, s.alpha, disc->cx, disc->cy, disc->radius);
  } else {
    paint_layer(p.surface, s.color, s.alpha, 0, 0, -1);
  }
}

// Inside the box of the layer before it, which is the whole picture.
Box box_of(const ClearDiscShape& s, const Box&) {
  return s.radius < 0 ? Box{} : disc_box(s.cx, s.cy, s.radius);
}
void paint(const ClearDiscShape&, const Painting&) {}  // painted with its layer

Box box_of(const TextShape& s, const Box&) { return s.rect; }
void paint(const TextShape& s, const Painting& p) { TextPainter::paint(p.fonts, p.surface, s); }

Box box_of(const TileRowShape& s, const Box&) {
  return {s.x, s.y, s.tiles.columns * s.tiles.size, s.tiles.size};
}
void paint(const TileRowShape& s, const Painting& p) { paint_tile_row(p.surface, s, p.tone); }

// The pixels of one row of a disc, first to last; empty (first > last) where the row misses it.
struct Span {
  int first = 0, last = -1;
  bool empty() const { return first > last; }
};

Span row_of_disc(const ClearDiscShape& d, int y) {
  const int half = half_span(d.radius, y - d.cy);
  return half < 0 ? Span{} : Span{d.cx - half, d.cx + half};
}

// A rectangle grown row by row downwards over stretches of a changed region, while the pixels it
// holds outside the region stay few.
struct Band {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // inclusive; none yet while x1 < x0
  long inside = 0;                       // pixels of the region it holds
  bool open() const { return x1 >= x0; }
  SDL_Rect rect() const { return {x0, y0, x1 - x0 + 1, y1 - y0 + 1}; }
};

// Past this many pixels outside the region a band is closed and a new one begun: a few stray
// pixels cost less to paint again than another part costs to execute and show.
constexpr long BAND_SPARE = 256;

void close(Band& band, std::vector<SDL_Rect>& out) {
  if (band.open()) out.push_back(band.rect());
  band = {};
}

// Adds row y's piece to the band, or closes the band and begins another with it.
void extend(Band& band, Span piece, int y, std::vector<SDL_Rect>& out) {
  if (band.open()) {
    const int x0 = std::min(band.x0, piece.first);
    const int x1 = std::max(band.x1, piece.last);
    const long inside = band.inside + (piece.last - piece.first + 1);
    const long area = static_cast<long>(x1 - x0 + 1) * (y - band.y0 + 1);
    if (area - inside <= BAND_SPARE) {
      band = {x0, x1, band.y0, y, inside};
      return;
    }
    close(band, out);
  }
  band = {piece.first, piece.last, y, y, piece.last - piece.first + 1};
}

}  // namespace

void disc_change(const ClearDiscShape& before, const ClearDiscShape& after,
                 std::vector<SDL_Rect>& out) {
  if (before == after) return;
  const auto rows = [](const ClearDiscShape& d) {
    return d.radius < 0 ? std::pair{0, -1} : std::pair{d.cy - d.radius, d.cy + d.radius};
  };
  const auto [top0, bottom0] = rows(before);
  const auto [top1, bottom1] = rows(after);
  const int top = top0 > bottom0 ? top1 : (top1 > bottom1 ? top0 : std::min(top0, top1));
  const int bottom =
      top0 > bottom0 ? bottom1 : (top1 > bottom1 ? bottom0 : std::max(bottom0, bottom1));
  // Each row of the change is at most two pieces, left and right of what both discs clear; a
  // band follows each side down the rows.
  Band left;
  Band right;
  for (int y = top; y <= bottom; ++y) {
    const Span a = row_of_disc(before, y);
    const Span b = row_of_disc(after, y);
    Span pieces[2];
    if (a.empty() || b.empty() || a.last < b.first || b.last < a.first) {
      pieces[0] = a.empty() ? b : a;
      pieces[1] = a.empty() ? Span{} : b;
      if (!pieces[1].empty() && pieces[1].first < pieces[0].first) std::swap(pieces[0], pieces[1]);
    } else {
      pieces[0] = {std::min(a.first, b.first), std::max(a.first, b.first) - 1};
      pieces[1] = {std::min(a.last, b.last) + 1, std::max(a.last, b.last)};
    }
    // A row where a side has no piece (the discs' edges meet there) leaves its band open: the
    // band may reach over it to the next piece below.
    if (!pieces[0].empty()) extend(left, pieces[0], y, out);
    if (!pieces[1].empty()) extend(right, pieces[1], y, out);
  }
  close(left, out);
  close(right, out);
}

void Canvas::add(ShapeKind what) {
  const Box all = whole();
  const SDL_Rect box = std::visit([&](const auto& kind) { return box_of(kind, all); }, what).rect();
  const SDL_Rect picture = all.rect();
  SDL_Rect cut;
  const bool meets = SDL_IntersectRect(&box, &picture, &cut) == SDL_TRUE;
  picture_.shapes.push_back({std::move(what), meets ? Box{cut.x, cut.y, cut.w, cut.h} : Box{}});
}

namespace {

// Paints shapes [first, last) of the list that meet `area`, the surface's clip rectangle.
void paint_shapes(const std::vector<Shape>& shapes, std::size_t first, std::size_t last,
                  SDL_Surface* surface, Fonts& fonts, const SDL_Rect& area, const Tone* tone) {
  for (std::size_t i = first; i < last; ++i) {
    const SDL_Rect box = shapes[i].box.rect();
    // A layer's clear disc lies inside the layer's box, so the layer decides for both.
    if (SDL_HasIntersection(&box, &area) == SDL_TRUE) {
      const Painting painting{surface, fonts, i + 1 < shapes.size() ? &shapes[i + 1] : nullptr,
                              tone};
      std::visit([&](const auto& kind) { paint(kind, painting); }, shapes[i].what);
    }
  }
}

bool of_one_colour(const ShapeKind& what) {
  return std::holds_alternative<FillShape>(what) || std::holds_alternative<DiscShape>(what) ||
         std::holds_alternative<OutlineShape>(what) || std::holds_alternative<TileRowShape>(what);
}

bool holds(const Box& box, const SDL_Rect& area) {
  const SDL_Rect r = box.rect();
  SDL_Rect inside;
  return SDL_IntersectRect(&r, &area, &inside) == SDL_TRUE &&
         SDL_RectEquals(&inside, &area) == SDL_TRUE;
}

// The first layer, where the kit blends it itself over all of `area` and all below it there is
// shapes of one colour, over a fill of all of `area`; the number of shapes when there is none
// such.
std::size_t toned_layer(const std::vector<Shape>& shapes, const SDL_Surface* surface,
                        const SDL_Rect& area) {
  if (!is_xrgb(surface->format) || SDL_MUSTLOCK(surface)) return shapes.size();
  bool filled = false;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const ShapeKind& what = shapes[i].what;
    if (const auto* layer = std::get_if<LayerShape>(&what)) {
      const bool blended = layer->alpha != 0 && layer->alpha != 255;
      return filled && blended && holds(shapes[i].box, area) ? i : shapes.size();
    }
    if (!of_one_colour(what)) return shapes.size();
    filled = filled || (std::holds_alternative<FillShape>(what) && holds(shapes[i].box, area));
  }
  return shapes.size();
}

}  // namespace

void execute(const Picture& picture, SDL_Surface* surface, Fonts& fonts, const SDL_Rect* part) {
  SDL_Rect kept_clip;
  SDL_GetClipRect(surface, &kept_clip);
  SDL_SetClipRect(surface, part);
  SDL_Rect area;
  SDL_GetClipRect(surface, &area);
  const std::vector<Shape>& shapes = picture.shapes;
  const std::size_t layer = toned_layer(shapes, surface, area);
  if (layer == shapes.size()) {
    paint_shapes(shapes, 0, shapes.size(), surface, fonts, area, nullptr);
    SDL_SetClipRect(surface, &kept_clip);
    return;
  }
  // Darkness over most of the window: outside the square round its clear disc the layer covers
  // every pixel, and the shapes below it are painted there in their colours so blended, which
  // saves the layer's pass over those pixels. The square itself is painted as ever.
  const auto& dark = std::get<LayerShape>(shapes[layer].what);
  const auto* disc =
      layer + 1 < shapes.size() ? std::get_if<ClearDiscShape>(&shapes[layer + 1].what) : nullptr;
  const std::size_t above = layer + (disc != nullptr ? 2 : 1);
  const SDL_Rect square = disc != nullptr && disc->radius >= 0
                              ? disc_box(disc->cx, disc->cy, disc->radius).rect()
                              : SDL_Rect{0, 0, 0, 0};
  SDL_Rect inner{0, 0, 0, 0};
  const bool clears = SDL_IntersectRect(&square, &area, &inner) == SDL_TRUE;
  const int right = area.x + area.w;
  const int bottom = area.y + area.h;
  const SDL_Rect outside[] = {
      clears ? SDL_Rect{area.x, area.y, area.w, inner.y - area.y} : area,
      {area.x, inner.y + inner.h, area.w, bottom - (inner.y + inner.h)},
      {area.x, inner.y, inner.x - area.x, inner.h},
      {inner.x + inner.w, inner.y, right - (inner.x + inner.w), inner.h},
  };
  const Tone tone(surface, dark.color, dark.alpha);
  for (const SDL_Rect& piece : outside) {
    if (piece.w <= 0 || piece.h <= 0 || (!clears && &piece != &outside[0])) continue;
    SDL_SetClipRect(surface, &piece);
    paint_shapes(shapes, 0, layer, surface, fonts, piece, &tone);
    paint_shapes(shapes, above, shapes.size(), surface, fonts, piece, nullptr);
  }
  if (clears) {
    SDL_SetClipRect(surface, &inner);
    paint_shapes(shapes, 0, shapes.size(), surface, fonts, inner, nullptr);
  }
  SDL_SetClipRect(surface, &kept_clip);
}
