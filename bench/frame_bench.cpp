// The cost of one whole frame (update and draw) at the start size, in each state. The window
// surface is replaced by an offscreen one of the same format.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A directory holding a full table, as the menu finds it after five games.
const std::filesystem::path& table_dir() {
  static const std::filesystem::path dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "gluttle-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) return std::filesystem::path(".");
    std::ofstream(std::filesystem::path(name) / "highscores.json")
        << R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}, )"
        << R"({"name": "ZO\u00cb", "score": 430}, {"name": "BOB", "score": 200}, )"
        << R"({"name": "EVE", "score": 10}])";
    std::atexit([] { std::filesystem::remove_all(table_dir()); });
    return std::filesystem::path(name);
  }();
  return dir;
}

// Brings a new game into the state measured.
void enter(Game& game, GameState state, const Outside& outside) {
  game = make_game(1, 0);
  if (state == GameState::MENU) return;
  update(game, 0, {key(SDLK_RETURN)}, outside);
  if (state == GameState::NAME_INPUT) {
    update(game, 16, {key(SDLK_a, "a")}, outside);
    return;
  }
  update(game, 16, {key(SDLK_a, "a"), key(SDLK_RETURN)}, outside);
  game.game_state = state;
}

void frame(benchmark::State& state, GameState game_state) {
  const Sound silent = make_sound(false);
  const Outside outside{silent, table_dir()};
  Fonts& fonts = bench_fonts();
  if (!fonts.loaded()) {
    state.SkipWithError("no fonts");
    return;
  }
  Game game;
  enter(game, game_state, outside);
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
    draw(game, screen.get(), fonts, outside);
    benchmark::DoNotOptimize(screen->pixels);
    // A game that ends is not what this measures: start the state again, off the clock.
    if (game.game_state != game_state) {
      state.PauseTiming();
      enter(game, game_state, outside);
      state.ResumeTiming();
    }
  }
}

}  // namespace

BENCHMARK_CAPTURE(frame, menu, GameState::MENU)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, name_input, GameState::NAME_INPUT)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, playing, GameState::PLAYING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, gameover, GameState::GAMEOVER)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
