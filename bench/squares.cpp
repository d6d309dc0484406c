// The second program the game is measured against: what a 60 Hz SDL program that shows a few
// moving actors costs at least. It opens a window the way the game does and paints it once, then
// moves five squares of a maze cell's size back and forth across it, one at the avatar's two
// pixels a frame and four at the chasers' one. Each frame paints only what a step changed, the
// strip a square left with the background and the strip it entered with its colour, and shows
// only the rectangle round each square's old and new place, as the game shows only what changed;
// paced as the game's frames are. It is made as cheap as such a program can honestly be, so that
// the game is measured against the least that its kind of picture costs. With LOG it writes when
// each frame was presented (nanoseconds, one per line) to that file when it is closed.
//   gluttle_squares [WIDTH HEIGHT [LOG]]

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "reference.hpp"
#include "square_steps.hpp"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const char* log_path = argc > 3 ? argv[3] : nullptr;
  SDL_Window* window = open_window("Gluttle squares", width, height);
  if (window == nullptr) return 1;

  // One a row, spread down the window and across it: the avatar's colour and speed, then the
  // chasers'.
  std::array<Square, 5> squares{{{{}, 2, {255, 223, 0, 255}},
                                 {{}, -1, {255, 0, 0, 255}},
                                 {{}, 1, {255, 184, 255, 255}},
                                 {{}, -1, {0, 255, 255, 255}},
                                 {{}, 1, {255, 184, 82, 255}}}};
  const int count = static_cast<int>(squares.size());
  int row = 0;
  for (Square& square : squares) {
    square.place = {std::max(0, width - SIDE) * row / count,
                    std::max(0, height * (row + 1) / (count + 1) - SIDE / 2), SIDE, SIDE};
    ++row;
  }

  SdlClock clock;
  PresentLog present_times(log_path, clock);
  FramePacer pacer(clock);
  // The whole window is painted and shown at first, after a present that failed and after any
  // window event, since the window may have lost its picture, as the game does.
  bool whole = true;
  while (!window_closed(&whole)) {
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      const Uint32 background = SDL_MapRGB(screen->format, 10, 10, 15);
      if (whole) SDL_FillRect(screen, nullptr, background);
      // Each square's step: the strip it left, then the strip it entered, and the rectangle
      // round both places to show. Squares keep to rows of their own, so none covers another.
      std::array<SDL_Rect, squares.size()> changed{};
      for (std::size_t i = 0; i < squares.size(); ++i) {
        Square& square = squares[i];
        const SDL_Rect before = square.place;
        move(square, screen->w);
        const SDL_Color c = square.colour;
        const SDL_Rect left = uncovered(before, square.place);
        const SDL_Rect entered = whole ? square.place : uncovered(square.place, before);
        SDL_FillRect(screen, &left, background);
        SDL_FillRect(screen, &entered, SDL_MapRGB(screen->format, c.r, c.g, c.b));
        SDL_UnionRect(&before, &square.place, &changed[i]);
      }
      const int failed = whole ? SDL_UpdateWindowSurface(window)
                               : SDL_UpdateWindowSurfaceRects(window, changed.data(), count);
      whole = failed != 0;
      present_times.presented();
    }
    pacer.wait();
  }
  present_times.write();
  SDL_Quit();
  return 0;
}
