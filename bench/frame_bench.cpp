// The cost of one frame in each state, at the start size and in a 1920 by 1080 window: update,
// then the picture recorded and executed from scratch ("draw"); and the game's own frame, which
// runs the same update and record, then executes only what changed ("repaint"), through the
// game's loop on an offscreen screen.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "draw/draw.hpp"
#include "draw/surface.hpp"
#include "game/game.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "shell/loop.hpp"
#include "sound/sound.hpp"

namespace {

Event key(SDL_Keycode code, std::string text = "") {
  return {Event::Kind::KEY, 0, 0, {code, std::move(text)}};
}

// The window's surface, in its format under X11. Presenting is the X server's work, which the
// CPU script measures with the window; here it costs nothing.
class BenchScreen final : public Screen {
 public:
  BenchScreen(int width, int height)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)) {}
  SDL_Surface* surface() override { return surface_.get(); }
  bool present(const std::vector<SDL_Rect>&) override { return true; }

 private:
  Surface surface_;
};

SDL_Event key_down(SDL_Keycode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = code;
  return e;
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

struct Scenario {
  GameState state;
  bool blind;
  int width = START_WIDTH;
  int height = START_HEIGHT;
  bool repaint = false;  // only what changed, on the surface kept from the last frame
};

// Brings a new game into the state measured, `now` being the clock.
void enter(Game& game, Scenario scenario, std::int64_t now, const Outside& outside) {
  game = make_game(1, now);
  game.current_time = now;
  if (scenario.width != START_WIDTH || scenario.height != START_HEIGHT) {
    update(game, now, {{Event::Kind::RESIZE, scenario.width, scenario.height, {}}}, outside);
  }
  switch (state_kind(scenario.state)) {
    case StateKind::MENU: break;
    case StateKind::NAME_ENTRY:
      update(game, now, {key(SDLK_RETURN)}, outside);
      update(game, now, {key(SDLK_a, "a")}, outside);
      break;
    case StateKind::MAZE:
    case StateKind::ENCOUNTER:
    case StateKind::ENDED:
      update(game, now, {key(SDLK_RETURN)}, outside);
      update(game, now, {key(SDLK_a, "a"), key(SDLK_RETURN)}, outside);
      game.game_state = scenario.state;
      break;
  }
  game.current_word_data = WordPair{"lock", "something you open with a key"};
  game.user_guess = "lo";
  game.puzzle_start_time = now;
  game.reward_start_time = now;
  if (scenario.blind) {
    game.poison_active = true;
    game.poison_expire_time = now + 3'600'000;
  }
}

void frame(benchmark::State& state, Scenario scenario) {
  const Sound silent = make_sound(false);
  const Outside outside{silent, table_dir()};
  Fonts& fonts = bench_fonts();
  if (!fonts.loaded()) {
    state.SkipWithError("no fonts");
    return;
  }
  std::int64_t now = 100;
  Game game;
  enter(game, scenario, now, outside);
  // The window surface's format under X11.
  Surface screen(SDL_CreateRGBSurfaceWithFormat(0, scenario.width, scenario.height, 32,
                                                SDL_PIXELFORMAT_RGB888));
  Picture picture;
  BenchScreen window(scenario.width, scenario.height);
  Loop loop(game, fonts, outside, window);
  const SDL_Keycode turns[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
  int n = 0;
  for (auto _ : state) {
    // Steer now and then so the avatar keeps moving through the maze.
    const bool steer = ++n % 60 == 0;
    const SDL_Keycode turn = turns[(n / 60) % 4];
    if (scenario.repaint) {
      std::vector<SDL_Event> raw;
      if (steer) raw.push_back(key_down(turn));
      loop.frame(now += 16, raw);
      benchmark::DoNotOptimize(loop.shown());
    } else {
      std::vector<Event> events;
      if (steer) events.push_back(key(turn));
      update(game, now += 16, events, outside);
      Canvas canvas(picture, screen->w, screen->h);
      draw(game, canvas, fonts, table_shown(game, outside));
      execute(picture, screen.get(), fonts);
      benchmark::DoNotOptimize(screen->pixels);
    }
    // A game that ends, or an encounter that closes, is not what this measures: start the
    // state again, off the clock.
    if (game.game_state != scenario.state) {
      state.PauseTiming();
      enter(game, scenario, now, outside);
      // Its first frame repaints the whole window, a new game being no step of the last one.
      if (scenario.repaint) loop.frame(now += 16, {});
      state.ResumeTiming();
    }
  }
}

constexpr Scenario STATES[] = {
    {GameState::MENU, false},     {GameState::NAME_INPUT, false}, {GameState::PLAYING, false},
    {GameState::PLAYING, true},   {GameState::WORD_PUZZLE, true}, {GameState::REWARD_CHOICE, false},
    {GameState::GAMEOVER, false}, {GameState::VICTORY, false},
};
constexpr const char* NAMES[] = {
    "menu",          "name_input", "playing", "playing_blind", "word_puzzle_blind",
    "reward_choice", "gameover",   "victory"};

// frame/STATE/WIDTHxHEIGHT/draw or /repaint
int register_frames() {
  for (const bool repaint : {false, true}) {
    for (const auto& [width, height] : {std::pair{START_WIDTH, START_HEIGHT}, {1920, 1080}}) {
      for (std::size_t i = 0; i < std::size(STATES); ++i) {
        Scenario s = STATES[i];
        s.width = width;
        s.height = height;
        s.repaint = repaint;
        const std::string name = std::string("frame/") + NAMES[i] + "/" + std::to_string(width) +
                                 "x" + std::to_string(height) + (repaint ? "/repaint" : "/draw");
        benchmark::RegisterBenchmark(name.c_str(), frame, s)->Unit(benchmark::kMicrosecond);
      }
    }
  }
  return 0;
}
const int registered = register_frames();

}  // namespace

BENCHMARK_MAIN();
