// The cost of one whole frame (update and draw) at the start size, in each state that can be
// reached so far. The window surface is replaced by an offscreen one of the same format.

#include <benchmark/benchmark.h>

#include <memory>

#include "shell/frame.hpp"
#include "shell/game.hpp"

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

Game game_in(GameState state) {
  Game game = make_game(1, 0);
  if (state != GameState::MENU) {
    update(game, 0, {{Event::Kind::KEY, 0, 0, {SDLK_RETURN, ""}}});
  }
  if (state == GameState::PLAYING) {
    update(game, 16,
           {{Event::Kind::KEY, 0, 0, {SDLK_a, "a"}}, {Event::Kind::KEY, 0, 0, {SDLK_RETURN, ""}}});
  }
  return game;
}

void frame(benchmark::State& state, GameState game_state) {
  Game game = game_in(game_state);
  std::unique_ptr<SDL_Surface, SurfaceFree> screen(
      SDL_CreateRGBSurfaceWithFormat(0, START_WIDTH, START_HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
  const SDL_Keycode turns[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
  std::int64_t now = 100;
  int n = 0;
  for (auto _ : state) {
    std::vector<Event> events;
    // Steer now and then so the avatar keeps moving through the maze.
    if (++n % 60 == 0) events.push_back({Event::Kind::KEY, 0, 0, {turns[(n / 60) % 4], ""}});
    update(game, now += 16, events);
    draw(game, screen.get());
    benchmark::DoNotOptimize(screen->pixels);
  }
}

}  // namespace

BENCHMARK_CAPTURE(frame, menu, GameState::MENU)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, name_input, GameState::NAME_INPUT)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, playing, GameState::PLAYING)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
