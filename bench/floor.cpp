// The floor the game's CPU use is measured against: a bare SDL loop that opens a window the way
// the game does, clears it, presents it and waits for the next sixtieth of a second, nothing more.
//   gluttle_floor [WIDTH HEIGHT]

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Gluttle floor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  if (window == nullptr) return 1;
  const std::uint64_t origin = SDL_GetTicks64();
  for (std::uint64_t frame = 1;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 10, 15));
      SDL_UpdateWindowSurface(window);
    }
    const std::uint64_t deadline = origin + frame * 1000 / 60;
    const std::uint64_t now = SDL_GetTicks64();
    if (now < deadline) SDL_Delay(static_cast<Uint32>(deadline - now));
  }
}
