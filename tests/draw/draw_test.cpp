#include "draw/draw.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "support.hpp"

TEST(FloorDiv, RoundsTowardNegativeInfinity) {
  EXPECT_EQ(floor_div(7, 2), 3);
  EXPECT_EQ(floor_div(-1, 2), -1);
  EXPECT_EQ(floor_div(-32, 2), -16);
  EXPECT_EQ(floor_div(-29, 28), -2);
  EXPECT_EQ(floor_div(-28, 28), -1);
  EXPECT_EQ(floor_div(0, 28), 0);
}

// A filled circle covers exactly the pixels whose distance from the centre is at most the
// radius, for every radius up to past the blindness's clear disc (rows where r² - dy² is a
// square, such as 5² - 3², included).
TEST(FillCircle, CoversTheDiscAndNothingElse) {
  for (int radius = 0; radius <= 90; ++radius) {
    constexpr int SIZE = 190;
    Surface s = make_surface(SIZE, SIZE);
    fill_rect(s.get(), 0, 0, SIZE, SIZE, BLACK);
    fill_circle(s.get(), 95, 94, radius, YELLOW);
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const int dx = x - 95, dy = y - 94;
        const bool inside = dx * dx + dy * dy <= radius * radius;
        ASSERT_EQ(pixel_at(s.get(), x, y), inside ? YELLOW : BLACK)
            << "radius " << radius << " at " << x << ", " << y;
      }
    }
  }
}

TEST(OutlineRect, TwoPixelsWideInsideTheRectangle) {
  Surface s = make_surface(40, 40);
  fill_rect(s.get(), 0, 0, 40, 40, BLACK);
  outline_rect(s.get(), 5, 6, 28, 28, BLUE);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in_rect = x >= 5 && x < 33 && y >= 6 && y < 34;
      const bool in_hole = x >= 7 && x < 31 && y >= 8 && y < 32;
      ASSERT_EQ(pixel_at(s.get(), x, y), in_rect && !in_hole ? BLUE : BLACK) << x << ", " << y;
    }
  }
}

TEST(Shapes, ClipAtEveryEdgeOfTheSurface) {
  Surface s = make_surface(10, 10);
  fill_rect(s.get(), 0, 0, 10, 10, BLACK);
  fill_circle(s.get(), -3, 4, 5, RED);
  fill_circle(s.get(), 12, 12, 7, GREEN);
  outline_rect(s.get(), -20, -20, 28, 28, BLUE);
  fill_circle(s.get(), -1000, 5000, 12, WHITE);
  EXPECT_EQ(pixel_at(s.get(), 0, 4), RED);
  EXPECT_EQ(pixel_at(s.get(), 9, 9), GREEN);
  EXPECT_EQ(pixel_at(s.get(), 6, 0), BLUE);
  EXPECT_EQ(pixel_at(s.get(), 5, 5), BLACK);
}

// The layout SDL's blit is the kit's reference in: the window's on the desktop for every layout
// the kit blends itself (red and blue either way round), a format's own for the rest.
namespace {
Uint32 reference_format(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGBA8888 ? format : Uint32{SDL_PIXELFORMAT_RGB888};
}
}  // namespace

// One pass over the pixels gives what SDL's blit of a layer of that colour and alpha gives on
// the desktop's window, whatever lay below, in the window's format, in the browser's (red and
// blue swapped), and in a format the fast path does not know (SDL's own blit there).
TEST(BlendLayer, SameAsBlittingALayer) {
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                        SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888}) {
    for (auto [color, alpha] : {std::pair{Color{0, 0, 0}, 240},
                                {Color{5, 5, 10}, 245},
                                {Color{0, 0, 0}, 220},
                                {Color{255, 255, 255}, 0},
                                {Color{200, 100, 50}, 255}}) {
      // 261 wide: whole steps of the wide loop, then single pixels.
      Surface fast(SDL_CreateRGBSurfaceWithFormat(0, 261, 3, 32, format));
      Surface slow(SDL_CreateRGBSurfaceWithFormat(0, 261, 3, 32, reference_format(format)));
      for (int x = 0; x < 261; ++x) {
        const auto v = static_cast<std::uint8_t>(x);
        const Color below[] = {{v, v, v}, {v, static_cast<std::uint8_t>(255 - v), 77}, BLUE};
        for (int y = 0; y < 3; ++y) {
          fill_rect(fast.get(), x, y, 1, 1, below[y]);
          fill_rect(slow.get(), x, y, 1, 1, below[y]);
        }
      }
      blend_layer(fast.get(), color, static_cast<std::uint8_t>(alpha));
      Surface layer = make_surface(261, 3);
      SDL_FillRect(
          layer.get(), nullptr,
          SDL_MapRGBA(layer->format, color.r, color.g, color.b, static_cast<std::uint8_t>(alpha)));
      SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(layer.get(), nullptr, slow.get(), nullptr);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 261; ++x)
          ASSERT_EQ(pixel_at(fast.get(), x, y), pixel_at(slow.get(), x, y))
              << SDL_GetPixelFormatName(format) << " alpha " << alpha << " at " << x << ", " << y;
    }
  }
}

// SDL's blit of per-pixel alpha onto the window's layout (its MMX form on x86-64, the desktop's
// texts until the kit blended them itself) is the formula: every alpha over every pair of
// channel values, the byte above red included. A window with red and blue the other way round
// (the browser's) gets the same colours.
TEST(BlendPixels, EveryAlphaOverEveryPixelAsTheDesktopBlits) {
  Surface source = make_surface(256, 256);
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
  Surface below = make_surface(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const auto u = static_cast<std::uint32_t>(x);
      const auto v = static_cast<std::uint32_t>(y);
      static_cast<std::uint32_t*>(below->pixels)[y * below->pitch / 4 + x] =
          (u ^ v) << 24 | v << 16 | u << 8 | (255 - v);
    }
  }
  const auto copy = [&](Uint32 format) {
    return Surface(SDL_ConvertSurfaceFormat(below.get(), format, 0));
  };
  // The window's layout, and an offscreen surface's, whose top byte is alpha.
  Surface blitted[] = {copy(SDL_PIXELFORMAT_RGB888), copy(SDL_PIXELFORMAT_ARGB8888)};
  Surface blended[] = {copy(SDL_PIXELFORMAT_RGB888), copy(SDL_PIXELFORMAT_ARGB8888)};
  Surface swapped = copy(SDL_PIXELFORMAT_BGR888);
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        static_cast<std::uint32_t*>(source->pixels)[y * source->pitch / 4 + x] =
            alpha << 24 | static_cast<std::uint32_t>(x) << 16 |
            static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x ^ 0x5a);
    for (int f = 0; f < 2; ++f) {
      const Surface fresh = copy(blitted[f]->format->format);
      for (SDL_Surface* s : {blitted[f].get(), blended[f].get()})
        std::memcpy(s->pixels, fresh->pixels, static_cast<std::size_t>(fresh->pitch) * 256);
      SDL_BlitSurface(source.get(), nullptr, blitted[f].get(), nullptr);
      blend_pixels(source.get(), {0, 0, 256, 256}, blended[f].get(), 0, 0);
    }
    const Surface fresh = copy(SDL_PIXELFORMAT_BGR888);
    std::memcpy(swapped->pixels, fresh->pixels, static_cast<std::size_t>(fresh->pitch) * 256);
    blend_pixels(source.get(), {0, 0, 256, 256}, swapped.get(), 0, 0);
    for (int f = 0; f < 2; ++f) {
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          const auto at = static_cast<std::size_t>(y * blitted[f]->pitch / 4 + x);
          ASSERT_EQ(static_cast<std::uint32_t*>(blended[f]->pixels)[at],
                    static_cast<std::uint32_t*>(blitted[f]->pixels)[at])
              << SDL_GetPixelFormatName(blitted[f]->format->format) << " alpha " << alpha
              << " at " << x << ", " << y;
        }
      }
    }
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        ASSERT_EQ(pixel_at(swapped.get(), x, y), pixel_at(blitted[0].get(), x, y))
            << "red and blue swapped, alpha " << alpha << " at " << x << ", " << y;
  }
}

// The kit cuts a text's rectangle as SDL_BlitSurface does: to the source, then to the target's
// clip rectangle, on every side.
TEST(BlendPixels, CutAsSDLCuts) {
  struct Case {
    SDL_Rect from;
    int x, y;
    SDL_Rect clip;
  };
  const Case cases[] = {
      {{0, 0, 20, 10}, 5, 5, {0, 0, 40, 30}},     // wholly inside
      {{-4, -3, 20, 10}, 5, 5, {0, 0, 40, 30}},   // starting before the source
      {{6, 2, 30, 30}, 5, 5, {0, 0, 40, 30}},     // running past the source
      {{0, 0, 20, 10}, -7, -2, {0, 0, 40, 30}},   // off the target's top left
      {{0, 0, 20, 10}, 30, 25, {0, 0, 40, 30}},   // off its bottom right
      {{0, 0, 20, 10}, 5, 5, {9, 7, 6, 4}},       // cut by a clip rectangle on every side
      {{0, 0, 20, 10}, 5, 5, {30, 20, 5, 5}},     // clipped away entirely
      {{2, 1, 0, 5}, 5, 5, {0, 0, 40, 30}},       // an empty source rectangle
  };
  Surface source = make_surface(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      static_cast<std::uint32_t*>(source->pixels)[y * source->pitch / 4 + x] =
          static_cast<std::uint32_t>(40 + 10 * x) << 24 | static_cast<std::uint32_t>(y * 25) << 16 |
          0x8040u;
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
  for (const Case& c : cases) {
    Surface blitted(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGB888));
    Surface blended(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGB888));
    for (SDL_Surface* s : {blitted.get(), blended.get()}) {
      SDL_FillRect(s, nullptr, 0x203040);
      SDL_SetClipRect(s, &c.clip);
    }
    SDL_Rect from = c.from;
    SDL_Rect where{c.x, c.y, 0, 0};
    SDL_BlitSurface(source.get(), &from, blitted.get(), &where);
    blend_pixels(source.get(), c.from, blended.get(), c.x, c.y);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(pixel_at(blended.get(), x, y), pixel_at(blitted.get(), x, y))
            << "from " << c.from.x << "," << c.from.y << " " << c.from.w << "x" << c.from.h
            << " to " << c.x << "," << c.y << " at " << x << ", " << y;
  }
}

// Around a disc the layer leaves every pixel within the radius as it was, cut by the edges.
TEST(BlendLayer, AroundADiscSameAsBlittingALayerWithATransparentDisc) {
  struct Disc {
    int cx, cy, radius;
  };
  for (Uint32 format :
       {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888}) {
    for (const Disc d : {Disc{100, 20, 15}, Disc{-5, 3, 12}, Disc{258, 39, 9}, Disc{50, 500, 5},
                         Disc{130, 20, 5}, Disc{130, 36, 25}, Disc{200, 5, 13}}) {
      Surface fast(SDL_CreateRGBSurfaceWithFormat(0, 261, 40, 32, format));
      Surface slow(SDL_CreateRGBSurfaceWithFormat(0, 261, 40, 32, reference_format(format)));
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 261; ++x) {
          const Color below{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(6 * y), 200};
          fill_rect(fast.get(), x, y, 1, 1, below);
          fill_rect(slow.get(), x, y, 1, 1, below);
        }
      }
      blend_layer_around(fast.get(), {5, 5, 10}, 245, d.cx, d.cy, d.radius);
      Surface layer = make_surface(261, 40);
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 261; ++x) {
          const int dx = x - d.cx, dy = y - d.cy;
          const bool clear = dx * dx + dy * dy <= d.radius * d.radius;
          const SDL_Rect one{x, y, 1, 1};
          SDL_FillRect(layer.get(), &one, SDL_MapRGBA(layer->format, 5, 5, 10, clear ? 0 : 245));
        }
      }
      SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(layer.get(), nullptr, slow.get(), nullptr);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 261; ++x)
          ASSERT_EQ(pixel_at(fast.get(), x, y), pixel_at(slow.get(), x, y))
              << SDL_GetPixelFormatName(format) << " disc at " << d.cx << ", " << d.cy << ": " << x
              << ", " << y;
    }
  }
}

// A part of a frame is painted again on its own by executing the picture cut to that part:
// every shape must paint inside it exactly what it paints without one, and nothing outside it.
TEST(Shapes, PaintOnlyInsideThePartWhatTheyPaintWithoutOne) {
  Fonts& fonts = test_fonts();
  struct Case {
    const char* what;
    void (*draw)(Canvas&, Fonts&);
  };
  const Case cases[] = {
      {"rectangle", [](Canvas& c, Fonts&) { fill_rect(c, 3, 5, 50, 30, RED); }},
      {"disc", [](Canvas& c, Fonts&) { fill_circle(c, 30, 20, 12, YELLOW); }},
      {"outline", [](Canvas& c, Fonts&) { outline_rect(c, 10, 4, 28, 28, BLUE); }},
      {"layer",
       [](Canvas& c, Fonts&) {
         blend_layer(c, {0, 0, 0}, 220);
       }},
      {"layer round a disc",
       [](Canvas& c, Fonts&) {
         blend_layer_around(c, {5, 5, 10}, 245, 25, 22, 15);
       }},
      {"opaque layer", [](Canvas& c, Fonts&) { blend_layer(c, GREEN, 255); }},
      {"text", [](Canvas& c, Fonts& f) { f.write(c, f.font(), "SCORE: 90", WHITE, 2, 8); }},
  };
  const SDL_Rect clips[] = {{11, 9, 23, 17}, {0, 0, 60, 1}, {37, 0, 1, 40}, {-5, 30, 100, 100}};
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    for (const Case& c : cases) {
      // Stripes below, so that a blend shows what it blended over.
      Surface below(SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, format));
      for (int y = 0; y < 40; ++y) fill_rect(below.get(), 0, y, 60, 1, {0, 0, uint8_t(6 * y)});
      Picture picture;
      Canvas canvas(picture, 60, 40);
      c.draw(canvas, fonts);
      Surface whole(SDL_ConvertSurface(below.get(), below->format, 0));
      execute(picture, whole.get(), fonts);
      for (const SDL_Rect& clip : clips) {
        Surface part(SDL_ConvertSurface(below.get(), below->format, 0));
        execute(picture, part.get(), fonts, &clip);
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 60; ++x) {
            const SDL_Point p{x, y};
            const SDL_Surface* want = SDL_PointInRect(&p, &clip) ? whole.get() : below.get();
            ASSERT_EQ(pixel_at(part.get(), x, y), pixel_at(want, x, y))
                << c.what << ", " << SDL_GetPixelFormatName(format) << ", clip at " << clip.x
                << ", " << clip.y << ": " << x << ", " << y;
          }
        }
      }
    }
  }
}

// Below a layer of one colour that covers every pixel of a fill, shapes of one colour are painted
// in their colour as the layer blends it, and the layer is left out there. Whole and cut to
// parts, every pixel must be what painting the shapes, then blending the layer over them, then
// painting what lies above, gives: round the clear disc and across its square's edges, with the
// disc at the window's edges or off it, with no disc, under a shake's offset, in odd sizes.
TEST(BlendLayer, ShapesBelowItInItsToneSameAsBlendedOver) {
  Fonts& fonts = test_fonts();
  TileSet tiles{14, 9, {}};
  tiles.looks[1] = {TileLook::Kind::OUTLINE, BLUE, 0};
  tiles.looks[2] = {TileLook::Kind::DISC, WHITE, 2};
  tiles.looks[3] = {TileLook::Kind::DISC, RED, 6};
  struct Case {
    const char* what;
    int w, h;
    int dx, dy;          // the whole scene moved, as a shake moves it
    int cx, cy, radius;  // the clear disc; no disc at all where the radius is below -1
  };
  const Case cases[] = {
      {"disc in the middle", 131, 97, 0, 0, 60, 50, 20},
      {"shaken", 131, 97, 3, -2, 63, 48, 20},
      {"disc over the left edge", 131, 97, 0, 0, 4, 40, 20},
      {"disc over the bottom right corner", 131, 97, 0, 0, 125, 92, 20},
      {"disc off the window", 131, 97, 0, 0, -40, 30, 20},
      {"disc larger than the window", 31, 23, 0, 0, 15, 11, 40},
      {"disc of one pixel", 131, 97, 0, 0, 70, 30, 0},
      {"no pixel clear", 131, 97, 0, 0, 70, 30, -1},
      {"no disc recorded", 131, 97, 0, 0, 70, 30, -2},
      {"one column", 1, 40, 0, 0, 0, 20, 5},
  };
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                        SDL_PIXELFORMAT_RGBA8888}) {
    for (const Case& c : cases) {
      // Stage 0 below the darkness, 1 the darkness, 2 above it; all three make the picture.
      const auto scene = [&](Canvas& canvas, int stage) {
        if (stage == 0) {
          fill_rect(canvas, 0, 0, c.w, c.h, BLACK);
          // Three bits a tile, walls, dots and items in turn.
          const std::uint64_t codes[] = {0123123123, 0312031203, 0231002311};
          for (int row = 0; row < 8; ++row)
            draw_tile_row(canvas, tiles, c.dx - 5, c.dy + 14 * row - 3, codes[row % 3]);
          fill_circle(canvas, c.dx + 58, c.dy + 47, 13, YELLOW);
          fill_rect(canvas, c.dx + 90, c.dy + 20, 17, 9, GREEN);
          outline_rect(canvas, c.dx + 20, c.dy + 60, 28, 28, PURPLE);
        } else if (stage == 1) {
          if (c.radius >= -1) {
            blend_layer_around(canvas, {5, 5, 10}, 245, c.cx, c.cy, c.radius);
          } else {
            blend_layer(canvas, {5, 5, 10}, 245);
          }
        } else {
          fonts.write(canvas, fonts.font(), "SCORE: 90", WHITE, 2, 2);
          blend_layer(canvas, {0, 0, 0}, 220);
          fill_rect(canvas, 40, 70, 9, 5, RED);
        }
      };
      Picture whole_picture;
      Canvas all(whole_picture, c.w, c.h);
      Picture stages[3];
      for (int stage = 0; stage < 3; ++stage) {
        scene(all, stage);
        Canvas one(stages[stage], c.w, c.h);
        scene(one, stage);
      }
      const SDL_Rect clips[] = {{0, 0, c.w, c.h},
                                {c.cx - c.radius - 3, c.cy - 4, 9, 11},
                                {c.cx - 2, c.cy - c.radius - 5, 6, 2 * c.radius + 11},
                                {c.cx - c.radius, c.cy - c.radius, 2 * c.radius + 1, 1},
                                {c.w - 7, 0, 7, c.h},
                                {c.cx + 1, c.cy + 1, 1, 1}};
      for (const SDL_Rect& clip : clips) {
        Surface toned(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, format));
        Surface plain(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, format));
        for (Surface* s : {&toned, &plain}) {
          for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
              fill_rect(s->get(), x, y, 1, 1,
                        {static_cast<std::uint8_t>(7 * x), static_cast<std::uint8_t>(3 * y), 99});
        }
        execute(whole_picture, toned.get(), fonts, &clip);
        for (const Picture& stage : stages) execute(stage, plain.get(), fonts, &clip);
        // Every bit, the byte above the colours too.
        const auto raw = [](const SDL_Surface* s, int x, int y) {
          std::uint32_t p = 0;
          std::memcpy(&p, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, 4);
          return p;
        };
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
            ASSERT_EQ(raw(toned.get(), x, y), raw(plain.get(), x, y))
                << c.what << ", " << SDL_GetPixelFormatName(format) << ", part at " << clip.x
                << ", " << clip.y << " " << clip.w << "x" << clip.h << ": " << x << ", " << y;
      }
    }
  }
}
