// The floor the game is measured against: a bare SDL loop that opens a window the way the game
// does, clears it, presents it and waits for the next sixtieth of a second, paced as the game's
// frames are, nothing more. With LOG it writes when each frame was presented (nanoseconds, one
// per line) to that file when it is closed, so that its frame intervals can be set beside the
// game's.
//   gluttle_floor [WIDTH HEIGHT [LOG]]

#include <SDL2/SDL.h>

#include <cstdlib>

#include "reference.hpp"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const char* log_path = argc > 3 ? argv[3] : nullptr;
  SDL_Window* window = open_window("Gluttle floor", width, height);
  if (window == nullptr) return 1;
  SdlClock clock;
  PresentLog present_times(log_path, clock);
  FramePacer pacer(clock);
  while (!window_closed()) {
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 10, 15));
      SDL_UpdateWindowSurface(window);
      present_times.presented();
    }
    pacer.wait();
  }
  present_times.write();
  SDL_Quit();
  return 0;
}
