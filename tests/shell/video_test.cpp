/*
 * Checks, driver name by driver name, which framebuffer acceleration hint is chosen, and that
 * there is none for the others.
 */
#include "shell/video.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(FramebufferHint, SharedMemoryOnlyWhereTheDriverHasIt) {
  struct Case {
    const char* driver;
    const char* hint;  // null: SDL's own choice
  };
  const Case cases[] = {
      {"x11", "0"},           {"wayland", nullptr}, {"kmsdrm", nullptr},
      {"offscreen", nullptr}, {"dummy", nullptr},   {"X11", nullptr},  // names are exact
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = framebuffer_acceleration_for(c.driver);
    // Null is checked apart from the text, and ASSERT_NE ends the test first, because a
    // std::string cannot be built from null.
    if (c.hint == nullptr) {
      EXPECT_EQ(got, nullptr) << c.driver;
    } else {
      ASSERT_NE(got, nullptr) << c.driver;
      EXPECT_EQ(std::string(got), c.hint) << c.driver;
    }
  }
}
