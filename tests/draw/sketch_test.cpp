#include "draw/sketch.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "draw/draw.hpp"
#include "support.hpp"

namespace {

using Drawing = std::function<void(SDL_Surface*)>;

Sketch sketch_of_drawing(const Drawing& drawing, int width = 100, int height = 80) {
  Sketch sketch;
  Surface surface = make_sketch_surface(width, height, sketch);
  drawing(surface.get());
  return sketch;
}

// The pixels a drawing changes on a surface that paints.
std::vector<SDL_Point> changed_pixels(const Drawing& drawing, int width = 100, int height = 80) {
  Surface before = make_surface(width, height);
  fill_rect(before.get(), 0, 0, width, height, {1, 2, 3});
  Surface after(SDL_ConvertSurface(before.get(), before->format, 0));
  drawing(after.get());
  std::vector<SDL_Point> changed;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!(pixel_at(before.get(), x, y) == pixel_at(after.get(), x, y))) changed.push_back({x, y});
  return changed;
}

bool inside_any(const SDL_Point& p, const std::vector<SDL_Rect>& boxes) {
  for (const SDL_Rect& box : boxes)
    if (SDL_PointInRect(&p, &box)) return true;
  return false;
}

}  // namespace

// A sketch paints nothing, and each shape's box holds every pixel the shape paints, cut to the
// surface.
TEST(Sketch, NotesEveryShapeWithABoxHoldingWhatItPaints) {
  Fonts& fonts = test_fonts();
  const Drawing drawings[] = {
      [](SDL_Surface* s) { fill_rect(s, -10, 70, 40, 30, RED); },
      [](SDL_Surface* s) { fill_circle(s, 98, 5, 12, YELLOW); },
      [](SDL_Surface* s) { outline_rect(s, 30, 30, 28, 28, BLUE); },
      [](SDL_Surface* s) {
        blend_layer_around(s, {5, 5, 10}, 245, 50, 40, 20);
      },
      [&](SDL_Surface* s) { fonts.write(s, fonts.title_font(), "GAME OVER", RED, 20, 60); },
  };
  for (const Drawing& drawing : drawings) {
    const Sketch sketch = sketch_of_drawing(drawing);
    ASSERT_FALSE(sketch.shapes().empty());
    std::vector<SDL_Rect> boxes;
    for (const Shape& shape : sketch.shapes()) {
      EXPECT_TRUE(shape.box.x >= 0 && shape.box.y >= 0 && shape.box.x + shape.box.w <= 100 &&
                  shape.box.y + shape.box.h <= 80);
      boxes.push_back(shape.box);
    }
    const std::vector<SDL_Point> changed = changed_pixels(drawing);
    EXPECT_FALSE(changed.empty());
    for (const SDL_Point& p : changed) ASSERT_TRUE(inside_any(p, boxes)) << p.x << ", " << p.y;
  }
}

TEST(Sketch, ChangedBoxesAreThoseOfShapesNotInBoth) {
  const auto disc_at = [](int x) {
    return [x](SDL_Surface* s) {
      fill_rect(s, 0, 0, 100, 80, BLACK);
      outline_rect(s, 0, 0, 28, 28, BLUE);
      fill_circle(s, x, 40, 5, WHITE);
      fill_circle(s, 70, 40, 3, WHITE);
    };
  };
  struct Case {
    const char* what;
    Drawing before, after;
    std::vector<SDL_Rect> boxes;
  };
  const Case cases[] = {
      {"the same frame again", disc_at(20), disc_at(20), {}},
      {"a disc moved: its old and new places",
       disc_at(20),
       disc_at(22),
       {{15, 35, 11, 11}, {17, 35, 11, 11}}},
      {"a shape gone",
       disc_at(20),
       [&](SDL_Surface* s) {
         fill_rect(s, 0, 0, 100, 80, BLACK);
         outline_rect(s, 0, 0, 28, 28, BLUE);
         fill_circle(s, 20, 40, 5, WHITE);
       },
       {{67, 37, 7, 7}}},
      {"a layer begins: everywhere",
       disc_at(20),
       [&](SDL_Surface* s) {
         disc_at(20)(s);
         blend_layer(s, {0, 0, 0}, 220);
       },
       {{0, 0, 100, 80}}},
      {"a group looks different: its box",
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {10, 60, 50, 20}, 0x1234);
       },
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {10, 60, 50, 20}, 0x1235);
       },
       {{10, 60, 50, 20}, {10, 60, 50, 20}}},
      {"a group moves: its old and new places",
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {10, 60, 50, 20}, 0x1234);
       },
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {12, 60, 50, 20}, 0x1234);
       },
       {{10, 60, 50, 20}, {12, 60, 50, 20}}},
      {"the same group again",
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {10, 60, 50, 20}, 0x1234);
       },
       [](SDL_Surface* s) {
         sketch_of(s)->note_group(s, {10, 60, 50, 20}, 0x1234);
       },
       {}},
      {"the clear disc of a layer moves: only the disc's places",
       [&](SDL_Surface* s) {
         blend_layer_around(s, {5, 5, 10}, 245, 50, 40, 10);
       },
       [&](SDL_Surface* s) {
         blend_layer_around(s, {5, 5, 10}, 245, 52, 40, 10);
       },
       {{40, 30, 21, 21}, {42, 30, 21, 21}}},
  };
  for (const Case& c : cases) {
    const auto boxes = changed_boxes(sketch_of_drawing(c.before), sketch_of_drawing(c.after));
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.what;
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      EXPECT_TRUE(SDL_RectEquals(&boxes[i], &c.boxes[i])) << c.what << ", box " << i;
  }
}

// Wherever two drawings paint differently, some changed box holds the pixel: shapes that went,
// came or moved, and the same shapes drawn in another order, which changes what shows where
// they overlap.
TEST(Sketch, ChangedBoxesHoldEveryPixelThatDiffers) {
  const Drawing scene = [](SDL_Surface* s) {
    fill_rect(s, 0, 0, 100, 80, BLACK);
    for (int x = 0; x < 100; x += 28) outline_rect(s, x, 0, 28, 28, BLUE);
    for (int x = 14; x < 100; x += 28) fill_circle(s, x, 42, 3, WHITE);
  };
  struct Case {
    const char* what;
    Drawing before, after;
  };
  const Case cases[] = {
      {"two discs swap their order",
       [&](SDL_Surface* s) {
         scene(s);
         fill_circle(s, 20, 20, 8, RED);
         fill_circle(s, 26, 20, 8, GREEN);
       },
       [&](SDL_Surface* s) {
         scene(s);
         fill_circle(s, 26, 20, 8, GREEN);
         fill_circle(s, 20, 20, 8, RED);
       }},
      {"a dot eaten while a disc moves over another",
       [&](SDL_Surface* s) {
         scene(s);
         fill_circle(s, 40, 42, 12, YELLOW);
       },
       [&](SDL_Surface* s) {
         fill_rect(s, 0, 0, 100, 80, BLACK);
         for (int x = 0; x < 100; x += 28) outline_rect(s, x, 0, 28, 28, BLUE);
         for (int x = 42; x < 100; x += 28) fill_circle(s, x, 42, 3, WHITE);
         fill_circle(s, 42, 42, 12, YELLOW);
       }},
      {"a disc in a layer's clear part moves",
       [&](SDL_Surface* s) {
         scene(s);
         fill_circle(s, 40, 42, 12, YELLOW);
         blend_layer_around(s, {5, 5, 10}, 245, 40, 42, 20);
       },
       [&](SDL_Surface* s) {
         scene(s);
         fill_circle(s, 44, 42, 12, YELLOW);
         blend_layer_around(s, {5, 5, 10}, 245, 44, 42, 20);
       }},
  };
  for (const Case& c : cases) {
    const std::vector<SDL_Rect> boxes =
        changed_boxes(sketch_of_drawing(c.before), sketch_of_drawing(c.after));
    Surface before = make_surface(100, 80);
    Surface after = make_surface(100, 80);
    c.before(before.get());
    c.after(after.get());
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (pixel_at(before.get(), x, y) == pixel_at(after.get(), x, y)) continue;
        ++differing;
        ASSERT_TRUE(inside_any({x, y}, boxes)) << c.what << ": " << x << ", " << y;
      }
    }
    EXPECT_GT(differing, 0) << c.what;
  }
}
