#include "shell/icon.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support.hpp"

namespace {

// A point of the picture on its 64-unit square, and what must be there: a colour, or nothing.
struct Probe {
  const char* what;
  int x, y;
  std::optional<Color> color;
};

constexpr Probe PROBES[] = {
    {"outside the rounded corner", 5, 5, std::nullopt},
    {"the margin", 1, 32, std::nullopt},
    {"floor at the left edge", 8, 32, BLACK},
    {"floor in the rounded corner", 56, 56, BLACK},
    {"avatar's centre", 22, 44, YELLOW},
    {"avatar's rim", 22, 36, YELLOW},
    {"chaser's head", 44, 12, RED},
    {"chaser's skirt", 33, 32, RED},
    {"chaser's eye", 38, 16, WHITE},
    {"dot ahead of the avatar", 52, 44, WHITE},
    {"floor between the dots", 47, 44, BLACK},
};

std::uint8_t alpha_at(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  Uint8 r, g, b, a;
  SDL_GetRGBA(reinterpret_cast<const std::uint32_t*>(row)[x], s->format, &r, &g, &b, &a);
  return a;
}

}  // namespace

// Every size shows the same shapes in the same places: the window's icon, the installed ones,
// and the unit size itself.
TEST(Icon, ShowsTheAvatarAndAChaserOnTheFloorAtEverySize) {
  for (int size : {48, 64, 128, 256}) {
    const Surface icon = make_icon(size);
    ASSERT_TRUE(icon) << size;
    ASSERT_EQ(icon->w, size);
    ASSERT_EQ(icon->h, size);
    for (const Probe& p : PROBES) {
      const int x = p.x * size / 64, y = p.y * size / 64;
      if (p.color) {
        EXPECT_EQ(alpha_at(icon.get(), x, y), 255) << size << ": " << p.what;
        EXPECT_EQ(pixel_at(icon.get(), x, y), *p.color) << size << ": " << p.what;
      } else {
        EXPECT_EQ(alpha_at(icon.get(), x, y), 0) << size << ": " << p.what;
      }
    }
  }
}

// Hard edges like the game's own shapes: each pixel is either clear or one of the palette's
// colours at full strength, never a blend.
TEST(Icon, PixelsAreClearOrAPaletteColour) {
  const Surface icon = make_icon(48);
  ASSERT_TRUE(icon);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const std::uint8_t a = alpha_at(icon.get(), x, y);
      if (a == 0) continue;
      ASSERT_EQ(a, 255) << x << ", " << y;
      const Color c = pixel_at(icon.get(), x, y);
      ASSERT_TRUE(c == BLACK || c == YELLOW || c == RED || c == WHITE)
          << c << " at " << x << ", " << y;
    }
  }
}
