// Every kind of shape paints only inside its box: a box one pixel short leaves stale pixels
// wherever the repaint trusts it, and random play may never show them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "draw/draw.hpp"
#include "draw/picture.hpp"
#include "support.hpp"

namespace {

using Random = std::mt19937;

int between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

Color any_color(Random& random) {
  return {static_cast<std::uint8_t>(between(random, 0, 255)),
          static_cast<std::uint8_t>(between(random, 0, 255)),
          static_cast<std::uint8_t>(between(random, 0, 255))};
}

// Rectangles and centres that reach past every edge of a picture of that size, and sizes from
// none (and less) to more than the picture.
Box any_rect(Random& random, int width, int height) {
  return {between(random, -30, width + 10), between(random, -30, height + 10),
          between(random, -3, width + 40), between(random, -3, height + 40)};
}

// One row per kind of shape: random numbers for it. A kind without its row does not compile
// (no overload takes it), so a new kind cannot be left out of the test below.
FillShape any(std::type_identity<FillShape>, Random& r, int w, int h) {
  return {any_rect(r, w, h), any_color(r)};
}
DiscShape any(std::type_identity<DiscShape>, Random& r, int w, int h) {
  return {between(r, -20, w + 20), between(r, -20, h + 20), between(r, -3, 40), any_color(r)};
}
OutlineShape any(std::type_identity<OutlineShape>, Random& r, int w, int h) {
  return {any_rect(r, w, h), any_color(r)};
}
LayerShape any(std::type_identity<LayerShape>, Random& r, int, int) {
  return {any_color(r), static_cast<std::uint8_t>(between(r, 0, 255))};
}
ClearDiscShape any(std::type_identity<ClearDiscShape>, Random& r, int w, int h) {
  return {between(r, -20, w + 20), between(r, -20, h + 20), between(r, -3, 40)};
}
TextShape any(std::type_identity<TextShape>, Random& r, int w, int h) {
  // Texts are recorded with the size their rendering has, so the kit's own recording makes them;
  // a rectangle of any other size stands for a text rendered otherwise at paint time.
  static const char* const TEXTS[] = {"SCORE: 10", "GAME OVER", "Wg", "\u00e9\u00e8", "I"};
  Fonts& fonts = test_fonts();
  Picture picture;
  Canvas canvas(picture, w, h);
  fonts.write(canvas, between(r, 0, 1) == 0 ? fonts.font() : fonts.title_font(),
              TEXTS[between(r, 0, std::size(TEXTS) - 1)], any_color(r), between(r, -40, w),
              between(r, -20, h));
  TextShape text = std::get<TextShape>(picture.shapes.at(0).what);
  if (between(r, 0, 3) == 0) {
    text.rect.w = between(r, 0, text.rect.w + 5);
    text.rect.h = between(r, 0, text.rect.h + 5);
  }
  return text;
}
TileRowShape any(std::type_identity<TileRowShape>, Random& r, int w, int h) {
  TileRowShape row;
  row.tiles.size = between(r, 1, 16);
  row.tiles.columns = between(r, 1, 64 / TileSet::TILE_BITS);
  for (TileLook& look : row.tiles.looks) {
    // Looks of any size, a disc larger than its square included.
    look = {static_cast<TileLook::Kind>(between(r, 0, 2)), any_color(r), between(r, -1, 12)};
  }
  row.x = between(r, -60, w + 10);
  row.y = between(r, -20, h + 10);
  row.key = std::uniform_int_distribution<std::uint64_t>()(r);
  return row;
}

// A surface whose every pixel differs from its neighbours', so that a shape painting over it
// almost always changes what it paints.
Surface sentinel(int width, int height, Random& random) {
  Surface s = make_surface(width, height);
  std::uniform_int_distribution<std::uint32_t> any_pixel;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 std::ptrdiff_t{y} * s->pitch);
    for (int x = 0; x < width; ++x) row[x] = any_pixel(random) | 0xff000000u;
  }
  return s;
}

constexpr int TRIALS_PER_KIND = 300;

// Paints random shapes of one kind over a sentinel, whole or cut to a random part, and fails on
// any pixel changed outside the shape's box (and the part).
template <typename Kind>
void paints_inside_its_box(Random& random) {
  int painted = 0;
  for (int trial = 0; trial < TRIALS_PER_KIND; ++trial) {
    const int width = between(random, 1, 70);
    const int height = between(random, 1, 50);
    Picture picture;
    Canvas canvas(picture, width, height);
    canvas.add(any(std::type_identity<Kind>{}, random, width, height));
    ASSERT_EQ(picture.shapes.size(), 1u);
    const Box box = picture.shapes[0].box;
    ASSERT_TRUE(box.empty() ||
                (box.x >= 0 && box.y >= 0 && box.x + box.w <= width && box.y + box.h <= height))
        << "the box is cut to the picture";

    const Surface before = sentinel(width, height, random);
    Surface after(SDL_ConvertSurface(before.get(), before->format, 0));
    const bool cut = between(random, 0, 1) == 0;
    const SDL_Rect part{between(random, -5, width), between(random, -5, height),
                        between(random, 0, width + 5), between(random, 0, height + 5)};
    execute(picture, after.get(), test_fonts(), cut ? &part : nullptr);

    const SDL_Rect inside = box.rect();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixel_at(before.get(), x, y) == pixel_at(after.get(), x, y)) continue;
        ++painted;
        const SDL_Point p{x, y};
        ASSERT_TRUE(SDL_PointInRect(&p, &inside) == SDL_TRUE &&
                    (!cut || SDL_PointInRect(&p, &part) == SDL_TRUE))
            << typeid(Kind).name() << ", trial " << trial << ": pixel (" << x << ", " << y
            << ") of " << width << "x" << height << " changed outside the box (" << box.x << ", "
            << box.y << ", " << box.w << ", " << box.h << ")" << (cut ? " or the part" : "");
      }
    }
  }
  // A kind that paints nothing by itself (the clear disc, painted with its layer) passes trivially.
  if constexpr (!std::is_same_v<Kind, ClearDiscShape>) {
    EXPECT_GT(painted, 0) << "the trials painted";
  }
}

template <std::size_t... Kinds>
void every_kind_paints_inside_its_box(Random& random, std::index_sequence<Kinds...>) {
  (paints_inside_its_box<std::variant_alternative_t<Kinds, ShapeKind>>(random), ...);
}

}  // namespace

TEST(Shapes, EveryKindPaintsOnlyInsideItsBox) {
  Random random(20251216);
  every_kind_paints_inside_its_box(random,
                                   std::make_index_sequence<std::variant_size_v<ShapeKind>>{});

  // And the kit's drawing calls as the game makes them, each row recording one or more shapes
  // (the darkness records a layer and the disc it leaves clear) on a 100 by 80 picture, cut at
  // its edges: every pixel they change lies in one of their boxes.
  Fonts& fonts = test_fonts();
  TileSet tiles{10, 5, {}};
  tiles.looks[1] = {TileLook::Kind::DISC, RED, 3};
  const std::pair<const char*, std::function<void(Canvas&)>> drawings[] = {
      {"fill", [](Canvas& c) { fill_rect(c, -10, 70, 40, 30, RED); }},
      {"disc", [](Canvas& c) { fill_circle(c, 98, 5, 12, YELLOW); }},
      {"outline", [](Canvas& c) { outline_rect(c, 30, 30, 28, 28, BLUE); }},
      {"darkness",
       [](Canvas& c) {
         blend_layer_around(c, {5, 5, 10}, 245, 50, 40, 20);
       }},
      {"text", [&](Canvas& c) { fonts.write(c, fonts.title_font(), "GAME OVER", RED, 20, 60); }},
      {"tiles", [&](Canvas& c) { draw_tile_row(c, tiles, 55, 72, 0b001'000'001'001'000); }},
  };
  for (const auto& [what, drawing] : drawings) {
    Picture picture;
    Canvas canvas(picture, 100, 80);
    drawing(canvas);
    ASSERT_FALSE(picture.shapes.empty()) << what;
    std::vector<SDL_Rect> boxes;
    for (const Shape& shape : picture.shapes) {
      EXPECT_TRUE(shape.box.x >= 0 && shape.box.y >= 0 && shape.box.x + shape.box.w <= 100 &&
                  shape.box.y + shape.box.h <= 80)
          << what << ": the box is cut to the picture";
      boxes.push_back(shape.box.rect());
    }
    Surface before = make_surface(100, 80);
    fill_rect(before.get(), 0, 0, 100, 80, {1, 2, 3});
    Surface after(SDL_ConvertSurface(before.get(), before->format, 0));
    execute(picture, after.get(), fonts);
    int changed = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (pixel_at(before.get(), x, y) == pixel_at(after.get(), x, y)) continue;
        ++changed;
        const SDL_Point p{x, y};
        ASSERT_TRUE(std::ranges::any_of(
            boxes, [&](const SDL_Rect& box) { return SDL_PointInRect(&p, &box) == SDL_TRUE; }))
            << what << ": pixel (" << x << ", " << y << ") changed outside every box";
      }
    }
    EXPECT_GT(changed, 0) << what;
  }
}
