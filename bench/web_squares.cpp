// What the page is measured against: bench/squares.cpp in a browser tab. The same five squares
// at the same speeds, each frame painting only the strips a step changed and presenting only the
// rectangle round each square's old and new place, through the same SDL (the prefix of
// scripts/web-deps, whose present puts only those rectangles into the canvas). The frames come as
// the page's do: from the browser's animation frames, one for each 1/60 s deadline that has come
// (the game's FrameGate). No code of the game's but its clock.

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

#include "shell/clock.hpp"
#include "square_steps.hpp"

namespace {

struct Reference {
  SDL_Window* window = nullptr;
  std::array<Square, 5> squares{{{{}, 2, {255, 223, 0, 255}},
                                 {{}, -1, {255, 0, 0, 255}},
                                 {{}, 1, {255, 184, 255, 255}},
                                 {{}, -1, {0, 255, 255, 255}},
                                 {{}, 1, {255, 184, 82, 255}}}};
  SdlClock clock;
  FrameGate gate{clock};
  bool whole = true;  // at first, after a failed present and after a window event
};

Reference* reference = nullptr;

void place_squares(Reference& r, int width, int height) {
  const int count = static_cast<int>(r.squares.size());
  int row = 0;
  for (Square& square : r.squares) {
    square.place = {std::max(0, width - SIDE) * row / count,
                    std::max(0, height * (row + 1) / (count + 1) - SIDE / 2), SIDE, SIDE};
    ++row;
  }
}

void animation_frame() {
  Reference& r = *reference;
  if (!r.gate.due()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT) r.whole = true;
  }
  SDL_Surface* screen = SDL_GetWindowSurface(r.window);
  if (screen == nullptr) return;
  const Uint32 background = SDL_MapRGB(screen->format, 10, 10, 15);
  if (r.whole) {
    SDL_FillRect(screen, nullptr, background);
    place_squares(r, screen->w, screen->h);
  }
  std::array<SDL_Rect, 5> changed{};
  for (std::size_t i = 0; i < r.squares.size(); ++i) {
    Square& square = r.squares[i];
    const SDL_Rect before = square.place;
    move(square, screen->w);
    const SDL_Color c = square.colour;
    const SDL_Rect left = uncovered(before, square.place);
    const SDL_Rect entered = r.whole ? square.place : uncovered(square.place, before);
    SDL_FillRect(screen, &left, background);
    SDL_FillRect(screen, &entered, SDL_MapRGB(screen->format, c.r, c.g, c.b));
    SDL_UnionRect(&before, &square.place, &changed[i]);
  }
  const int failed = r.whole ? SDL_UpdateWindowSurface(r.window)
                             : SDL_UpdateWindowSurfaceRects(r.window, changed.data(),
                                                            static_cast<int>(changed.size()));
  r.whole = failed != 0;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  reference = new Reference;
  // Resizable as the game's window is, so that the canvas keeps the page's CSS size.
  reference->window = SDL_CreateWindow("Gluttle squares", SDL_WINDOWPOS_UNDEFINED,
                                       SDL_WINDOWPOS_UNDEFINED, 600, 720, SDL_WINDOW_RESIZABLE);
  if (reference->window == nullptr) return 1;
  emscripten_set_main_loop(animation_frame, 0, false);
  return 0;
}
