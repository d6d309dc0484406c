#include "draw/draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "draw/surface.hpp"
#include "draw/text.hpp"

namespace {

Uint32 map_color(const SDL_Surface* surface, Color color) {
  return SDL_MapRGB(surface->format, color.r, color.g, color.b);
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
    std::fill_n(row_of(surface, y) + inside.x, inside.w, pixel);
  }
}

Box disc_box(int cx, int cy, int radius) {
  return {cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1};
}

void paint_fill(SDL_Surface* surface, const Shape& s) {
  fill_pixels(surface, {s.x, s.y, s.w, s.h}, map_color(surface, s.color));
}

void paint_disc(SDL_Surface* surface, int cx, int cy, int radius, Color color) {
  SDL_Rect inside;
  if (radius < 0 || !clip(surface, disc_box(cx, cy, radius).rect(), inside)) return;
  const Uint32 pixel = map_color(surface, color);
  // Over a hundred small discs a frame: writing their rows directly saves SDL's per-call work.
  const bool direct = writes_directly(surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    const int half = half_span(radius, y - cy);
    const int x0 = std::max(cx - half, inside.x);
    const int x1 = std::min(cx + half, inside.x + inside.w - 1);
    if (x0 > x1) continue;
    if (direct) {
      std::fill(row_of(surface, y) + x0, row_of(surface, y) + x1 + 1, pixel);
    } else {
      const SDL_Rect row{x0, y, x1 - x0 + 1, 1};
      SDL_FillRect(surface, &row, pixel);
    }
  }
}

void paint_outline(SDL_Surface* surface, int x, int y, int w, int h, Color color) {
  SDL_Rect inside;
  if (!clip(surface, {x, y, w, h}, inside)) return;
  const Uint32 pixel = map_color(surface, color);
  const SDL_Rect sides[4] = {
      {x, y, w, 2}, {x, y + h - 2, w, 2}, {x, y + 2, 2, h - 4}, {x + w - 2, y + 2, 2, h - 4}};
  for (const SDL_Rect& side : sides) fill_pixels(surface, side, pixel);
}

// Every tile is drawn inside its own square: only the squares the clip rectangle reaches show.
void paint_tile_row(SDL_Surface* surface, const Shape& s) {
  const TileSet& tiles = *s.tiles;
  const int size = tiles.size;
  const SDL_Rect& clip_rect = surface->clip_rect;
  const int first = std::max(0, floor_div(clip_rect.x - s.x, size));
  const int last =
      std::min(tiles.columns - 1, floor_div(clip_rect.x + clip_rect.w - 1 - s.x, size));
  constexpr std::uint64_t CODE_MASK = (1U << TileSet::TILE_BITS) - 1;
  for (int column = first; column <= last; ++column) {
    const auto shift = static_cast<unsigned>((tiles.columns - 1 - column) * TileSet::TILE_BITS);
    const TileLook& look = tiles.looks[(s.key >> shift) & CODE_MASK];
    const int x = s.x + column * size;
    switch (look.kind) {
      case TileLook::Kind::OUTLINE: paint_outline(surface, x, s.y, size, size, look.color); break;
      case TileLook::Kind::DISC:
        paint_disc(surface, x + size / 2, s.y + size / 2, look.radius, look.color);
        break;
      case TileLook::Kind::NOTHING: break;
    }
  }
}

}  // namespace

Shape shape(Shape::Kind kind, Color color, int x, int y, int w, int h) {
  Shape s;
  s.kind = kind;
  s.color = color;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  return s;
}

void Canvas::add(Shape shape, const Box& may_change) {
  SDL_Rect cut;
  const SDL_Rect box = may_change.rect();
  const SDL_Rect all = whole().rect();
  shape.box =
      SDL_IntersectRect(&box, &all, &cut) == SDL_TRUE ? Box{cut.x, cut.y, cut.w, cut.h} : Box{};
  picture_.shapes.push_back(std::move(shape));
}

void fill_rect(Canvas& canvas, int x, int y, int w, int h, Color color) {
  canvas.add(shape(Shape::Kind::FILL, color, x, y, w, h), {x, y, w, h});
}

void fill_circle(Canvas& canvas, int cx, int cy, int radius, Color color) {
  canvas.add(shape(Shape::Kind::DISC, color, cx, cy, radius),
             radius < 0 ? Box{} : disc_box(cx, cy, radius));
}

void outline_rect(Canvas& canvas, int x, int y, int w, int h, Color color) {
  canvas.add(shape(Shape::Kind::OUTLINE, color, x, y, w, h), {x, y, w, h});
}

void draw_tile_row(Canvas& canvas, const TileSet& tiles, int x, int y, std::uint64_t codes) {
  Shape row = shape(Shape::Kind::TILE_ROW, {}, x, y);
  row.tiles = &tiles;
  row.key = codes;
  canvas.add(std::move(row), {x, y, tiles.columns * tiles.size, tiles.size});
}

void blend_layer(Canvas& canvas, Color color, std::uint8_t alpha) {
  Shape layer = shape(Shape::Kind::LAYER, color);
  layer.alpha = alpha;
  canvas.add(std::move(layer), canvas.whole());
}

void blend_layer_around(Canvas& canvas, Color color, std::uint8_t alpha, int cx, int cy,
                        int radius) {
  // Two shapes: when only the disc moves, only the disc's old and new places change.
  blend_layer(canvas, color, alpha);
  if (radius >= 0 && alpha != 0) {
    canvas.add(shape(Shape::Kind::CLEAR_DISC, {}, cx, cy, radius), disc_box(cx, cy, radius));
  }
}

namespace {

// Red and blue sit 16 bits apart and green between them, so each product stays in its own lane.
constexpr std::uint32_t RED_BLUE_LANES = 0x00ff00ff;
constexpr std::uint32_t GREEN_LANE = 0x0000ff00;

bool is_xrgb(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 &&
         f->Bmask == 0x000000ff;
}

// Blends a layer of one colour and alpha into a span of an XRGB row: `count` pixels from
// `row`. Each channel becomes (s * a >> 8) + (d * (255 - a) >> 8), SDL's blend on such a
// surface; the byte above red is left as it was. Eight pixels at a time, as sixteen 16-bit lanes
// (blue and red in the low bytes, green and the spare byte in the high ones): no product of two
// bytes overflows a lane, and no sum passes 255. Wide registers, where the processor has them,
// halve the work of a layer over the whole window.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void blend_span(std::uint8_t* row, int count, std::uint16_t keep, std::uint32_t added) {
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

class SpanBlender {
 public:
  SpanBlender(SDL_Surface* surface, Color color, std::uint8_t alpha)
      : pixels_(static_cast<std::uint8_t*>(surface->pixels)),
        pitch_(surface->pitch),
        keep_(static_cast<std::uint16_t>(255 - alpha)),
        added_((std::uint32_t{color.r} * alpha >> 8) << 16 |
               (std::uint32_t{color.g} * alpha >> 8) << 8 | (std::uint32_t{color.b} * alpha >> 8)) {
  }

  // Pixels x0 to x1 - 1 of row y, all inside the surface.
  void blend(int y, int x0, int x1) const {
    if (x1 <= x0) return;
    blend_span(pixels_ + std::ptrdiff_t{y} * pitch_ + 4 * std::ptrdiff_t{x0}, x1 - x0, keep_,
               added_);
  }

 private:
  std::uint8_t* pixels_;
  int pitch_;
  std::uint16_t keep_;
  std::uint32_t added_;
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

void paint(SDL_Surface* surface, Fonts& fonts, const std::vector<Shape>& shapes, std::size_t i) {
  const Shape& s = shapes[i];
  switch (s.kind) {
    case Shape::Kind::FILL: paint_fill(surface, s); break;
    case Shape::Kind::DISC: paint_disc(surface, s.x, s.y, s.w, s.color); break;
    case Shape::Kind::OUTLINE: paint_outline(surface, s.x, s.y, s.w, s.h, s.color); break;
    case Shape::Kind::LAYER: {
      // A layer and the clear disc recorded right after it are painted together, in one pass.
      const bool clear = i + 1 < shapes.size() && shapes[i + 1].kind == Shape::Kind::CLEAR_DISC;
      if (clear) {
        const Shape& disc = shapes[i + 1];
        paint_layer(surface, s.color, s.alpha, disc.x, disc.y, disc.w);
      } else {
        paint_layer(surface, s.color, s.alpha, 0, 0, -1);
      }
      break;
    }
    case Shape::Kind::CLEAR_DISC: break;  // painted with its layer
    case Shape::Kind::TEXT: fonts.paint_text(surface, s); break;
    case Shape::Kind::TILE_ROW: paint_tile_row(surface, s); break;
  }
}

}  // namespace

void execute(const Picture& picture, SDL_Surface* surface, Fonts& fonts, const SDL_Rect* part) {
  SDL_Rect kept_clip;
  SDL_GetClipRect(surface, &kept_clip);
  SDL_SetClipRect(surface, part);
  SDL_Rect area;
  SDL_GetClipRect(surface, &area);
  const std::vector<Shape>& shapes = picture.shapes;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const SDL_Rect box = shapes[i].box.rect();
    // A layer's clear disc lies inside the layer's box, so the layer decides for both.
    if (SDL_HasIntersection(&box, &area) == SDL_TRUE) paint(surface, fonts, shapes, i);
  }
  SDL_SetClipRect(surface, &kept_clip);
}

void fill_surface(SDL_Surface* surface, std::uint32_t pixel) {
  SDL_FillRect(surface, nullptr, pixel);
}

void copy_part(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& part) {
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
