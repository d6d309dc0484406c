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
// radius, for each radius the game draws.
TEST(FillCircle, CoversTheDiscAndNothingElse) {
  for (int radius : {3, 5, 7, 12}) {
    Surface s = make_surface(40, 40);
    fill_rect(s.get(), 0, 0, 40, 40, BLACK);
    fill_circle(s.get(), 20, 19, radius, YELLOW);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const int dx = x - 20, dy = y - 19;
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
