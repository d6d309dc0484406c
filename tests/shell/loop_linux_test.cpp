// The window's cases that need Linux's limits on a process's memory (setrlimit, /proc).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

#include "shell/loop.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
TEST(WindowScreen, TellsOfAMissingSurfaceOnce) {
#if defined(UNDER_ASAN)
  GTEST_SKIP() << "AddressSanitizer maps far more than any limit this test sets";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto frames_without_a_surface = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::exit(2);
    SDL_Window* window = SDL_CreateWindow("no surface", 0, 0, 100, 100, 0);
    WindowScreen screen(window);
    if (screen.surface() == nullptr) std::exit(3);
    SDL_SetWindowSize(window, 16000, 16000);  // 1 GB of pixels
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit limit{static_cast<rlim_t>(pages) * 4096 + (256 << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(4);
    for (int frame = 0; frame < 5; ++frame) {
      if (screen.surface() != nullptr) std::exit(5);
    }
    std::exit(0);
  };
  EXPECT_EXIT(frames_without_a_surface(), testing::ExitedWithCode(0),
              "^gluttle: the dummy video driver gives the window no surface: [^\n]*\n$");
#endif
}
