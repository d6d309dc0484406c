// The squares as one would first write them, for bench/squares_ratio.sh to measure the squares
// against: the same five squares at the same speeds, each frame painted over whole at the old
// place and the new one, all ten rectangles shown, and the frames paced with SDL_Delay to the
// next whole millisecond of a 1/60 s cadence. No code of the game's.
//   gluttle_plain_squares [WIDTH HEIGHT]

#include <SDL2/SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 600;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("Gluttle plain squares", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  if (window == nullptr) return 1;
  constexpr int SIDE = 28;
  constexpr int COUNT = 5;
  const int steps[COUNT] = {2, -1, 1, -1, 1};
  const Uint8 colours[COUNT][3] = {
      {255, 223, 0}, {255, 0, 0}, {255, 184, 255}, {0, 255, 255}, {255, 184, 82}};
  SDL_Rect squares[COUNT];
  int step[COUNT];
  for (int i = 0; i < COUNT; ++i) {
    squares[i] = {(width - SIDE) * i / COUNT, height * (i + 1) / (COUNT + 1) - SIDE / 2, SIDE,
                  SIDE};
    step[i] = steps[i];
  }
  bool whole = true;
  const Uint32 start = SDL_GetTicks();
  for (Uint32 frames = 1;; ++frames) {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) quit = true;
      if (event.type == SDL_WINDOWEVENT) whole = true;
    }
    if (quit) break;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen != nullptr) {
      const Uint32 background = SDL_MapRGB(screen->format, 10, 10, 15);
      if (whole) SDL_FillRect(screen, nullptr, background);
      SDL_Rect changed[2 * COUNT];
      for (int i = 0; i < COUNT; ++i) {
        changed[2 * i] = squares[i];
        SDL_FillRect(screen, &squares[i], background);
        squares[i].x += step[i];
        if (squares[i].x < 0 || squares[i].x > width - SIDE) {
          step[i] = -step[i];
          squares[i].x += 2 * step[i];
        }
        changed[2 * i + 1] = squares[i];
        SDL_FillRect(screen, &squares[i],
                     SDL_MapRGB(screen->format, colours[i][0], colours[i][1], colours[i][2]));
      }
      whole = (whole ? SDL_UpdateWindowSurface(window)
                     : SDL_UpdateWindowSurfaceRects(window, changed, 2 * COUNT)) != 0;
    }
    const Uint32 next = start + static_cast<Uint32>(frames * 1000ULL / 60);
    const Uint32 now = SDL_GetTicks();
    if (next > now) SDL_Delay(next - now);
  }
  SDL_Quit();
  return 0;
}
