#include "draw/draw.hpp"

#include <gtest/gtest.h>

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

// One pass over the pixels gives what SDL's blit of a layer of that colour and alpha gives,
// whatever lay below, in the window's format and in a format the fast path does not know.
TEST(BlendLayer, SameAsBlittingALayer) {
  for (Uint32 format :
       {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    for (auto [color, alpha] : {std::pair{Color{0, 0, 0}, 240},
                                {Color{5, 5, 10}, 245},
                                {Color{0, 0, 0}, 220},
                                {Color{255, 255, 255}, 0},
                                {Color{200, 100, 50}, 255}}) {
      // 261 wide: whole steps of the wide loop, then single pixels.
      Surface fast(SDL_CreateRGBSurfaceWithFormat(0, 261, 3, 32, format));
      Surface slow(SDL_CreateRGBSurfaceWithFormat(0, 261, 3, 32, format));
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

// Around a disc the layer leaves every pixel within the radius as it was, cut by the edges.
TEST(BlendLayer, AroundADiscSameAsBlittingALayerWithATransparentDisc) {
  struct Disc {
    int cx, cy, radius;
  };
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
    for (const Disc d : {Disc{100, 20, 15}, Disc{-5, 3, 12}, Disc{258, 39, 9}, Disc{50, 500, 5},
                         Disc{130, 20, 5}, Disc{130, 36, 25}, Disc{200, 5, 13}}) {
      Surface fast(SDL_CreateRGBSurfaceWithFormat(0, 261, 40, 32, format));
      Surface slow(SDL_CreateRGBSurfaceWithFormat(0, 261, 40, 32, format));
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
