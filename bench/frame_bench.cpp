// The cost of one whole frame (update and draw) at the start size, in each state that can be
// reached so far. The window surface is replaced by an offscreen one of the same format.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "draw/surface.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "shell/game.hpp"
#include "sound/sound.hpp"

namespace {

Event key(SDL_Keycode code, std::string text = "") {
  return {Event::Kind::KEY, 0, 0, {code, std::move(text)}};
}

Fonts& bench_fonts() {
  static Fonts fonts = [] {
    TTF_Init();
    std::string error;
    Fonts loaded = load_fonts(error);
    if (!loaded.loaded()) std::fprintf(stderr, "gluttle_bench: %s\n", error.c_str());
    return loaded;
  }();
  return fonts;
}

void frame(benchmark::State& state, GameState game_state) {
  const Sound silent = make_sound(false);
  const Outside outside{silent};
  Game game = make_game(1, 0);
  if (game_state != GameState::MENU) update(game, 0, {key(SDLK_RETURN)}, outside);
  if (game_state == GameState::PLAYING) {
    update(game, 16, {key(SDLK_a, "a"), key(SDLK_RETURN)}, outside);
  }
  Fonts& fonts = bench_fonts();
  if (!fonts.loaded()) {
    state.SkipWithError("no fonts");
    return;
  }
  // The window surface's format under X11.
  Surface screen(
      SDL_CreateRGBSurfaceWithFormat(0, START_WIDTH, START_HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
  const SDL_Keycode turns[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
  std::int64_t now = 100;
  int n = 0;
  for (auto _ : state) {
    std::vector<Event> events;
    // Steer now and then so the avatar keeps moving through the maze.
    if (++n % 60 == 0) events.push_back(key(turns[(n / 60) % 4]));
    update(game, now += 16, events, outside);
    draw(game, screen.get(), fonts);
    benchmark::DoNotOptimize(screen->pixels);
  }
}

}  // namespace

BENCHMARK_CAPTURE(frame, menu, GameState::MENU)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, name_input, GameState::NAME_INPUT)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, playing, GameState::PLAYING)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
