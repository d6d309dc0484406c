// The floor the game is measured against: a bare SDL loop that opens a window the way the game
// does, clears it, presents it and waits for the next sixtieth of a second, paced as the game's
// frames are, nothing more. With LOG it writes when each frame was presented (nanoseconds, one
// per line) to that file when it is closed, so that its frame intervals can be set beside the
// game's.
//   gluttle_floor [WIDTH HEIGHT [LOG]]

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "pacing.hpp"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const char* log_path = argc > 3 ? argv[3] : nullptr;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Gluttle floor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  if (window == nullptr) return 1;
  const Uint64 origin = SDL_GetPerformanceCounter();
  PresentLog present_times(log_path, origin);
  for (std::int64_t frame = 1;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        present_times.write();
        SDL_Quit();
        return 0;
      }
    }
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 10, 15));
      SDL_UpdateWindowSurface(window);
      present_times.presented();
    }
    const std::int64_t deadline = frame * 1'000'000'000 / 60;
    const std::int64_t now = nanoseconds_since(origin);
    if (now < deadline) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
  }
}
