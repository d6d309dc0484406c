#include "shell/full_screen.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "offscreen_screen.hpp"
#include "sdl_events.hpp"
#include "support.hpp"

namespace {

// Pixels no present reached.
constexpr std::uint32_t UNSHOWN = 0xffbadf00;

// A window of a fixed size: its surface, and what it shows, which only presented parts reach.
class FakeWindow final : public Screen {
 public:
  FakeWindow(int width, int height)
      : surface_(make_surface(width, height)), shown_(make_surface(width, height)) {
    fill_surface(surface_.get(), UNSHOWN);
    fill_surface(shown_.get(), UNSHOWN);
  }
  SDL_Surface* surface() override { return surface_.get(); }
  bool present(const std::vector<SDL_Rect>& parts) override {
    presented = parts;
    for (const SDL_Rect& part : parts) copy_part(surface_.get(), shown_.get(), part);
    return true;
  }
  const SDL_Surface* shown() const { return shown_.get(); }
  std::vector<SDL_Rect> presented;

 private:
  Surface surface_;
  Surface shown_;
};

struct FlagMode final : WindowMode {
  explicit FlagMode(bool full) : is_full(full) {}
  bool full() const override { return is_full; }
  void toggle() override {
    is_full = !is_full;
    ++toggles;
  }
  bool is_full;
  int toggles = 0;
};

// Where the window's picture is not `small` with each pixel a square of `scale` whole pixels
// and the rest in the background's colour; empty when nowhere.
std::string magnified_fault(const SDL_Surface* window, const SDL_Surface* small, int scale) {
  const std::uint32_t background =
      SDL_MapRGB(window->format, BLACK.r, BLACK.g, BLACK.b) & 0xffffffu;
  for (int y = 0; y < window->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(window->pixels) + std::ptrdiff_t{y} * window->pitch);
    const bool row_inside = y < small->h * scale;
    const auto* source = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(small->pixels) +
        std::ptrdiff_t{row_inside ? y / scale : 0} * small->pitch);
    for (int x = 0, sx = 0, repeat = 0; x < window->w; ++x) {
      const bool inside = row_inside && x < small->w * scale;
      const std::uint32_t want = inside ? source[sx] & 0xffffffu : background;
      if ((row[x] & 0xffffffu) != want) {
        char line[160];
        std::snprintf(line, sizeof line, "(%d, %d) of %dx%d is %06x, not %06x", x, y, window->w,
                      window->h, row[x] & 0xffffffu, want);
        return line;
      }
      if (++repeat == scale) {
        repeat = 0;
        ++sx;
      }
    }
  }
  return {};
}

long area(const std::vector<SDL_Rect>& parts) {
  long sum = 0;
  for (const SDL_Rect& r : parts) sum += long{r.w} * r.h;
  return sum;
}

}  // namespace

TEST(FullScreenScale, TheMostThatLeavesTheGameItsSmallestWindow) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {600, 720, 1},   {1199, 1439, 1}, {1200, 1440, 2}, {1920, 1080, 1},  // 1080 / 2 < 720
      {2560, 1440, 2}, {3840, 2160, 3}, {7680, 4320, 6}, {1800, 1439, 1},  // 1439 / 2 < 720
      {1080, 1920, 1}, {2400, 4320, 4},  // upright screens: 1080 / 600 < 2, 2400 / 600 = 4
      {599, 720, 1},   {320, 200, 1},   {0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(full_screen_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

// The same game in a window of the full screen's size divided by the scale, and in full screen:
// after every frame (the menu, the name entry, play, an exposure) the full screen shows the
// window's picture with each pixel a square of whole pixels, the leftover right and bottom in
// the background's colour; the game is told the small window's size; and what is shown anew is
// the window's changed parts magnified, not the whole screen.
TEST(MagnifyingScreen, ShowsTheSmallWindowsPictureMagnifiedByWholePixels) {
  struct Case {
    bool full;
    int width, height, scale;
  };
  const Case cases[] = {
      {true, 1920, 1080, 1},  {true, 1367, 1501, 2},
      {true, 3840, 2160, 3},  {true, 1802, 2161, 3},  // two columns and a row left over
      {false, 1300, 1500, 1},                         // a large window is a window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int small_width = c.width / c.scale;
    const int small_height = c.height / c.scale;
    Game in_window = test_game();
    OffscreenScreen window_screen(in_window);
    window_screen.fill_new_with(UNSHOWN);
    Loop window_loop(in_window, test_fonts(), test_outside(), window_screen);

    Game in_full = test_game();
    FakeWindow window(c.width, c.height);
    FlagMode mode(c.full);
    MagnifyingScreen screen(window, mode);
    Loop full_loop(in_full, test_fonts(), test_outside(), screen);

    const auto letter = [](SDL_Keycode key, const char* text) {
      return std::vector<SDL_Event>{key_down(key), text_input(text)};
    };
    const SDL_Keycode ways[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
    std::int64_t now = 1000;
    for (int frame = 0; frame < 120; ++frame) {
      std::vector<SDL_Event> small, full;
      if (frame == 0) {
        small = {size_changed(small_width, small_height)};
        full = {size_changed(c.width, c.height)};
      } else if (frame == 5 || frame == 12) {
        small = full = {key_down(SDLK_RETURN)};
      } else if (frame == 8) {
        small = full = letter(SDLK_z, "z");
      } else if (frame == 60) {
        small = full = {window_event(SDL_WINDOWEVENT_EXPOSED)};
      } else if (frame > 12 && frame % 15 == 0) {
        small = full = {key_down(ways[(frame / 15) % 4])};
      }
      now += 16;
      ASSERT_TRUE(window_loop.frame(now, small));
      ASSERT_TRUE(full_loop.frame(now, full));
      ASSERT_EQ(in_full.WIDTH, small_width) << "frame " << frame;
      ASSERT_EQ(in_full.HEIGHT, small_height) << "frame " << frame;
      ASSERT_EQ(in_full.game_state, in_window.game_state) << "frame " << frame;
      const std::string fault = magnified_fault(window.shown(), window_screen.shown(), c.scale);
      ASSERT_EQ(fault, "") << "frame " << frame;
      const long leftover = long{c.width % c.scale} * c.height + long{c.height % c.scale} * c.width;
      if (frame > 0) {
        EXPECT_LE(area(window.presented), c.scale * c.scale * area(window_loop.shown()) + leftover)
            << "frame " << frame;
      }
      window.presented.clear();
    }
    EXPECT_EQ(in_full.game_state, GameState::PLAYING);
  }
}

// F11 and Alt+Enter ask the screen for full screen and back, in name entry too, and are no key
// of the rules': the name keeps its letters and Enter has not started the game. A held key
// toggles once.
TEST(Loop, TheFullScreenKeysToggleTheScreenAndNoRuleSeesThem) {
  Game game = test_game();
  FakeWindow window(START_WIDTH, START_HEIGHT);
  FlagMode mode(false);
  MagnifyingScreen screen(window, mode);
  Loop loop(game, test_fonts(), test_outside(), screen);
  std::int64_t now = 1000;
  ASSERT_TRUE(loop.frame(now += 16, {key_down(SDLK_RETURN), key_down(SDLK_z), text_input("z")}));
  ASSERT_EQ(game.game_state, GameState::NAME_INPUT);
  ASSERT_EQ(game.player_name, "z");

  struct Case {
    const char* what;
    std::vector<SDL_Event> raw;
    int toggles;
  };
  const Case cases[] = {
      {"Alt+Enter", {key_down(SDLK_RETURN, KMOD_LALT)}, 1},
      {"held, it toggles no more", {key_down(SDLK_RETURN, KMOD_LALT, true)}, 1},
      {"F11", {key_down(SDLK_F11)}, 2},
      {"F11 held", {key_down(SDLK_F11, KMOD_NONE, true)}, 2},
      {"AltGr and the keypad's Enter", {key_down(SDLK_KP_ENTER, KMOD_RALT)}, 3},
      {"Enter and F11 together", {key_down(SDLK_F11), key_down(SDLK_RETURN, KMOD_LALT)}, 5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(loop.frame(now += 16, c.raw));
    EXPECT_EQ(mode.toggles, c.toggles) << c.what;
    EXPECT_EQ(game.game_state, GameState::NAME_INPUT) << c.what;
    EXPECT_EQ(game.player_name, "z") << c.what;
  }
  ASSERT_TRUE(loop.frame(now += 16, {key_down(SDLK_RETURN)}));
  EXPECT_EQ(game.game_state, GameState::PLAYING) << "Enter alone is Enter";
}
