// The platform shell: the only code that starts SDL, owns the window, reads the clock, pumps
// events and paces frames. Everything the game decides happens in update(); everything it shows
// is painted by draw().

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef GLUTTLE_FRAME_LOG
#include <array>
#include <fstream>
#include <numeric>
#endif
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/game.hpp"
#include "input/events.hpp"
#include "scores/table_writer.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "shell/icon.hpp"
#include "shell/repaint.hpp"
#include "shell/video.hpp"
#include "sound/sound.hpp"

namespace {

constexpr const char* CAPTION = "Gluttle: Vexilune";

int fail(const std::string& what) {
  std::fprintf(stderr, "gluttle: %s\n", what.c_str());
  return 1;
}

// Ends what a library started, on every way out of main. Declared in the order the libraries
// start, so they end in the reverse one: the fonts and tones before their libraries, SDL last.
class Session {
 public:
  explicit Session(void (*stop)()) : stop_(stop) {}
  ~Session() {
    if (stop_ != nullptr) stop_();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  void (*stop_)();
};

struct WindowDestroy {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using Window = std::unique_ptr<SDL_Window, WindowDestroy>;

// With no display SDL quietly falls back to a driver that shows nothing; a game nobody can see
// is no game, unless someone asked for that driver on purpose.
bool no_real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return invisible && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

bool has_area(SDL_Window* window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return width > 0 && height > 0;
}

std::vector<SDL_Event> poll_events() {
  std::vector<SDL_Event> raw;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) raw.push_back(e);
  return raw;
}

// Whether the window may have lost its picture or got a new surface: the X server asking for a
// repaint, a resize, the window shown again. These are rare, so any window event will do.
bool window_changed(const std::vector<SDL_Event>& raw) {
  return std::any_of(raw.begin(), raw.end(),
                     [](const SDL_Event& e) { return e.type == SDL_WINDOWEVENT; });
}

// The one clock of the program: SDL's high-resolution counter. The game reads it in whole
// milliseconds; the frames are paced on it to the nanosecond, since waits rounded to whole
// milliseconds come out up to a millisecond short or long and make the frames uneven.
class Clock {
 public:
  std::int64_t nanoseconds() const {
    const Uint64 ticks = SDL_GetPerformanceCounter() - origin_;
    // In two parts, so that the product cannot overflow however long the game runs.
    return static_cast<std::int64_t>(ticks / frequency_ * 1'000'000'000 +
                                     ticks % frequency_ * 1'000'000'000 / frequency_);
  }
  std::int64_t milliseconds() const { return nanoseconds() / 1'000'000; }

 private:
  Uint64 origin_ = SDL_GetPerformanceCounter();
  Uint64 frequency_ = SDL_GetPerformanceFrequency();
};

// The deadlines keep a fixed cadence of exactly 1/60 s, so a late wake-up does not push every
// later frame back; after a long stall (a window being dragged, a suspended machine) the cadence
// starts afresh instead of racing to catch up.
class FramePacer {
 public:
  explicit FramePacer(const Clock& clock) : clock_(clock), origin_(clock.nanoseconds()) {}

  void wait() {
    ++frames_;
    // Counted from the origin in whole frames, so that no rounding of 1/60 s adds up.
    const std::int64_t deadline = origin_ + frames_ * 1'000'000'000 / FRAMES_PER_SECOND;
    const std::int64_t now = clock_.nanoseconds();
    if (now < deadline) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
    } else if (now - deadline > FRAME_NS) {
      origin_ = now;
      frames_ = 0;
    }
  }

 private:
  static constexpr std::int64_t FRAME_NS = 1'000'000'000 / FRAMES_PER_SECOND;
  const Clock& clock_;
  std::int64_t origin_;
  std::int64_t frames_ = 0;
};

#ifdef GLUTTLE_FRAME_LOG
// Only in the frame-log build for bench/cpu_ratio.sh: for each frame, when it was presented (on
// the monotonic clock), its state, how many pixels it showed anew and whether it wrote the
// high-score table; kept in memory and written to frame-times.log in the working directory when
// the window closes.
class FrameLog {
 public:
  FrameLog() { frames_.reserve(1 << 16); }
  ~FrameLog() {
    std::ofstream out("frame-times.log");
    for (const auto& [presented_ns, state, shown, wrote_table] : frames_) {
      out << presented_ns << ' ' << state << ' ' << shown << ' ' << wrote_table << '\n';
    }
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void presented(std::int64_t now_ns, const Game& game, const std::vector<SDL_Rect>& shown) {
    const std::int64_t pixels = std::accumulate(
        shown.begin(), shown.end(), std::int64_t{0},
        [](std::int64_t sum, const SDL_Rect& r) { return sum + std::int64_t{r.w} * r.h; });
    frames_.push_back({now_ns, static_cast<std::int64_t>(game.game_state), pixels,
                       game.outcome.result_to_enter ? 1 : 0});
  }

 private:
  // When presented, the state, how many pixels were shown anew, whether it wrote the table.
  std::vector<std::array<std::int64_t, 4>> frames_;
};
#endif

// Runs frames until the window is closed.
void run(SDL_Window* window, Fonts& fonts, const Sound& sound) {
  const Clock clock;
  Game game = make_game(std::random_device{}(), clock.milliseconds());
  // The table lives in the directory the game was started from.
  TableWriter table_writer(".");
  const Outside outside{sound, ".", &table_writer};
  FramePacer pacer(clock);
#ifdef GLUTTLE_FRAME_LOG
  FrameLog log;
#endif

  // The window shows what the last frame painted; each frame paints and shows only what changed.
  Repainter repainter;
  bool shown = false;
  bool told_no_surface = false;
  for (;;) {
    const std::vector<SDL_Event> raw = poll_events();
    const bool whole = !shown || window_changed(raw);
    // Closing the window ends the game on the spot; a game in progress is not saved.
    if (!update(game, clock.milliseconds(), translate_events(raw), outside)) return;

    // The old surface is invalid after a resize; SDL hands out the current one here. It can be
    // missing for a window of no area, and then there is nothing to paint this frame.
    shown = false;
    if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
      const std::vector<SDL_Rect>& changed = repainter.repaint(game, screen, fonts, outside, whole);
      shown = changed.empty() || SDL_UpdateWindowSurfaceRects(
                                     window, changed.data(), static_cast<int>(changed.size())) == 0;
#ifdef GLUTTLE_FRAME_LOG
      log.presented(clock.nanoseconds(), game, changed);
#endif
    } else if (!told_no_surface && has_area(window)) {
      // Worth a line: a window that never gets a surface is never shown. A later resize may
      // bring one, so the frames go on.
      const char* why = SDL_GetError();
      std::fprintf(stderr, "gluttle: the %s video driver gives the window no surface: %s\n",
                   SDL_GetCurrentVideoDriver(), *why != '\0' ? why : "SDL gives no reason");
      told_no_surface = true;
    }
    pacer.wait();
  }
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    return fail(std::string("cannot start SDL: ") + SDL_GetError());
  }
  const Session sdl(SDL_Quit);
  if (no_real_display()) return fail("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
  // Read when the window's surface is first made, so it is set before that.
  if (const char* hint = framebuffer_acceleration_for(SDL_GetCurrentVideoDriver())) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint);
  }
  if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  const Session ttf(TTF_Quit);
  // Without an audio output the game is simply silent.
  const bool audio_enabled = init_audio();
  const Session audio(audio_enabled ? Mix_CloseAudio : nullptr);

  const Window window(SDL_CreateWindow(CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       START_WIDTH, START_HEIGHT, SDL_WINDOW_RESIZABLE));
  if (!window) return fail(std::string("cannot open the window: ") + SDL_GetError());
  if (const Surface icon = make_icon(128)) SDL_SetWindowIcon(window.get(), icon.get());

  std::string font_error;
  Fonts fonts = load_fonts(font_error);
  if (!fonts.loaded()) return fail(font_error);
  const Sound sound = make_sound(audio_enabled);
  run(window.get(), fonts, sound);
  return 0;
}
