// The platform shell: the only code that starts SDL, owns the window, reads the clock, pumps
// events and paces frames. Everything the game decides happens in update(); everything it shows
// is painted by draw().

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/events.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "shell/game.hpp"
#include "shell/icon.hpp"
#include "sound/sound.hpp"

namespace {

constexpr const char* CAPTION = "Gluttle: Vexilune";

int fail(const std::string& what) {
  std::fprintf(stderr, "gluttle: %s\n", what.c_str());
  SDL_Quit();
  return 1;
}

// With no display SDL quietly falls back to a driver that shows nothing; a game nobody can see
// is no game, unless someone asked for that driver on purpose.
bool no_real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

std::vector<SDL_Event> poll_events() {
  std::vector<SDL_Event> raw;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) raw.push_back(e);
  return raw;
}

// Runs frames until the window is closed.
void run(SDL_Window* window, Fonts& fonts, const Sound& sound) {
  Game game = make_game(std::random_device{}(), static_cast<std::int64_t>(SDL_GetTicks64()));
  // The table lives in the directory the game was started from.
  const Outside outside{sound, "."};

  using Clock = std::chrono::steady_clock;
  constexpr auto frame_time = std::chrono::nanoseconds(1'000'000'000 / FRAMES_PER_SECOND);
  auto last_wait_end = Clock::now();

  for (;;) {
    const std::vector<Event> events = translate_events(poll_events());
    const auto now = static_cast<std::int64_t>(SDL_GetTicks64());
    // Closing the window ends the game on the spot; a game in progress is not saved.
    if (!update(game, now, events, outside)) return;

    // The old surface is invalid after a resize; SDL hands out the current one here. It can be
    // missing for a window of no area, and then there is nothing to paint this frame.
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      draw(game, screen, fonts, outside);
      SDL_UpdateWindowSurface(window);
    }

    const auto deadline = last_wait_end + frame_time;
    if (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
    last_wait_end = Clock::now();
  }
}

}  // namespace

int main() {
  // The window surface is shown through plain shared memory; SDL would otherwise move it onto
  // a (software) OpenGL context where that costs far more CPU per frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    return fail(std::string("cannot start SDL: ") + SDL_GetError());
  }
  if (no_real_display()) return fail("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
  if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  // Without an audio output the game is simply silent.
  const bool audio_enabled = init_audio();

  SDL_Window* window = SDL_CreateWindow(CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        START_WIDTH, START_HEIGHT, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return fail(std::string("cannot open the window: ") + SDL_GetError());
  if (const Surface icon = make_icon(128)) SDL_SetWindowIcon(window, icon.get());

  {
    std::string font_error;
    Fonts fonts = load_fonts(font_error);
    if (!fonts.loaded()) return fail(font_error);
    const Sound sound = make_sound(audio_enabled);
    run(window, fonts, sound);
  }
  if (audio_enabled) Mix_CloseAudio();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
