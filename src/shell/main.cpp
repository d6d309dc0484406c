// Start-up: the libraries, the window, the fonts, the tones and the table's writer, each owned
// here and ended in the reverse order; then the frames run (shell/loop) until the window closes.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "report/report.hpp"
#include "scores/table_watch.hpp"
#include "scores/table_writer.hpp"
#include "shell/fonts.hpp"
#include "shell/frame_watch.hpp"
#include "shell/full_screen.hpp"
#include "shell/hang_up.hpp"
#include "shell/icon.hpp"
#include "shell/loop.hpp"
#include "shell/lost_display.hpp"
#include "shell/video.hpp"
#include "sound/keeper.hpp"
#include "sound/sound.hpp"

namespace {

constexpr const char* CAPTION = "Gluttle: Vexilune";

// Closing a PulseAudio stream takes some 60 ms; a server that takes longer is taken for hung.
constexpr std::chrono::milliseconds AUDIO_LET_GO{200};

int fail(const std::string& what) {
  report("%s", what.c_str());
  return 1;
}

// Ends what a library started, on every way out of main. Declared in the order the libraries
// start, so they end in the reverse one: the fonts and tones before their libraries, SDL last.
class LibraryGuard {
 public:
  explicit LibraryGuard(void (*stop)()) : stop_(stop) {}
  ~LibraryGuard() {
    if (stop_ != nullptr) stop_();
  }
  LibraryGuard(const LibraryGuard&) = delete;
  LibraryGuard& operator=(const LibraryGuard&) = delete;

 private:
  void (*stop_)();
};

struct WindowDestroy {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using Window = std::unique_ptr<SDL_Window, WindowDestroy>;

Window create_window() {
  return Window(SDL_CreateWindow(CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 START_WIDTH, START_HEIGHT, SDL_WINDOW_RESIZABLE));
}

// The game's window, with a surface to paint on where the display gives one. The plain
// shared-memory path knows only some of X's pixel formats (none of depth 30), and SDL chooses
// its path once per start of its video: when the plain path gives the new window no surface,
// the video is started again on SDL's default path, which converts to any format at a higher
// cost, and the window is opened anew there.
Window open_window(std::string& error) {
  Window window = create_window();
  const char* plain = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (window && plain != nullptr && std::strcmp(plain, "0") == 0 &&
      SDL_GetWindowSurface(window.get()) == nullptr) {
    const std::string why = SDL_GetError();
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start SDL's video again: ") + SDL_GetError();
      return nullptr;
    }
    window = create_window();
    if (window) {
      report(
          "the window has no surface on plain shared memory (%s); it is shown through SDL's "
          "default path",
          why.empty() ? "SDL gives no reason" : why.c_str());
    }
  }
  if (!window) error = std::string("cannot open the window: ") + SDL_GetError();
  return window;
}

// With no display SDL quietly falls back to a driver that shows nothing; a game nobody can see
// is no game, unless someone asked for that driver on purpose.
bool no_real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

}  // namespace

// SDL's start-up on Windows (SDL2main) calls main with the command line, which the game ignores.
int main(int /*argc*/, char** /*argv*/) {
  let_late_wake_ups_pass();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    return fail(std::string("cannot start SDL: ") + SDL_GetError());
  }
  const LibraryGuard sdl(SDL_Quit);
  if (no_real_display()) return fail("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
  // Read when the window's surface is first made, so it is set before that.
  if (const char* hint = framebuffer_acceleration_for(SDL_GetCurrentVideoDriver())) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint);
  }
  if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  const LibraryGuard ttf(TTF_Quit);

  // The table lives in the folder the game was started from. Its writer outlives the window:
  // closing the window takes it off the screen at once, and a result still being entered is
  // finished after that.
  TableWriter table_writer(".");
  std::string window_error;
  Window window = open_window(window_error);
  if (!window) return fail(window_error);
  finish_results_when_the_display_goes(window.get(), table_writer);
  close_when_the_session_ends(window.get(), table_writer);
  if (const Surface icon = make_icon(128)) SDL_SetWindowIcon(window.get(), icon.get());

  std::string font_error;
  Fonts fonts = load_fonts(font_error);
  if (!fonts.loaded()) return fail(font_error);
  const Sound silent = make_sound(false);  // the keeper plays the tones
  // Without an audio output the game is silent until one opens. Its first attempt starts once
  // the window shows, so that it takes nothing from the start-up.
  AudioKeeper audio;

  // After the window shows, so that looking for controllers takes nothing from the start-up.
  // Without them (no device, no access to one) the keyboard plays as ever.
  static_cast<void>(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER));

  SdlClock clock;
  Game game = make_game(std::random_device{}(), clock.milliseconds());
  const Outside outside{silent, ".", &table_writer, &audio};
  // Before the first frame reads the table, so that no change after that read goes unseen; a
  // still menu then shows another game's result as soon as it is written.
  const TableWatch table_watch(outside.score_dir);
  WindowScreen window_screen(window.get());
  SdlWindowMode window_mode(window.get());
  MagnifyingScreen screen(window_screen, window_mode);
  Loop loop(game, fonts, outside, screen);
  const FrameWatch watch = watch_frames(game, clock);
  SdlEventWait events(clock);
  run_frames(loop, clock, events, watch);

  // A close ends the game at once, whatever the sound server does: the window goes first, and the
  // sound is given a moment to close. A hung server can keep SDL's audio waiting without end;
  // then the process ends without waiting for it, once the result on its way is stored.
  window.reset();
  if (!audio.let_go(AUDIO_LET_GO)) {
    table_writer.finish(LAST_RESULT_WAIT);
    std::_Exit(0);
  }
  return 0;
}
