// Start-up in a browser tab: the libraries, the canvas's window, the fonts the page carries, the
// tones and the table's folder over IndexedDB; then the browser drives the frames from its
// animation frames, and the game's own 60 Hz deadlines decide which of them run one. While
// nothing can change before an event, the page asks for no animation frames at all: a timer for
// the next change, or an event, starts them again. A page is never closed from inside and has no
// display to lose, so nothing here ends.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.hpp"
#include "report/report.hpp"
#include "scores/table_watch.hpp"
#include "scores/table_writer.hpp"
#include "shell/clock.hpp"
#include "shell/fonts.hpp"
#include "shell/loop.hpp"
#include "shell/video.hpp"
#include "sound/keeper.hpp"
#include "sound/sound.hpp"

namespace {

constexpr const char* CAPTION = "Gluttle: Vexilune";
constexpr const char* TABLE_FOLDER = "/table";

// The window's surface, which shows nothing while a result waits for IndexedDB: a player who sees
// a game's end may close the tab, and the result must be stored by then. The loop then paints
// and shows the whole picture at the first frame after it is stored (loop.hpp).
class StoredFirst final : public Screen {
 public:
  StoredFirst(SDL_Window* window, TableWriter& writer) : window_(window), writer_(writer) {}
  SDL_Surface* surface() override { return window_.surface(); }
  bool present(const std::vector<SDL_Rect>& parts) override {
    return results_stored() && window_.present(parts);
  }
  bool results_stored() { return writer_.finish(std::chrono::milliseconds(0)); }

 private:
  WindowScreen window_;
  TableWriter& writer_;
};

// Everything the frames use, alive as long as the page.
struct Page {
  SDL_Window* window = nullptr;
  Fonts fonts;
  Sound silent = make_sound(false);  // the keeper plays the tones
  AudioKeeper audio;
  TableWriter table_writer{TABLE_FOLDER};
  SdlClock clock;
  Outside outside{silent, TABLE_FOLDER, &table_writer, &audio};
  TableWatch table_watch{TABLE_FOLDER};
  std::unique_ptr<Game> game;
  std::unique_ptr<StoredFirst> screen;
  std::unique_ptr<Loop> loop;
  FrameGate gate{clock};
  bool table_read = false;
  bool event_came = true;  // since the last game frame
  bool resting = false;    // no animation frames asked for
  long timer = 0;          // the timeout that ends the rest, 0 for none
  std::int64_t last_sounding_ns = 0;
  bool output_resting = false;
};

Page* page = nullptr;

// A second of silence: tones come closer together than that in play (a dot every quarter of a
// second), so the output rests only where none is asked for, and a tone's tail plays out.
constexpr std::int64_t OUTPUT_REST_AFTER_NS = 1'000'000'000;

// The browser calls SDL's mixer on this thread for every buffer of an output that runs, some 43
// times a second, whether a tone sounds or not, and its audio thread runs with it: while the game
// is silent, the output's context is suspended, and resumed when a tone starts (its first buffer
// then comes once the browser has resumed it). Nothing is done before SDL made the context.
// clang-format off
EM_JS(void, let_output_run, (int run), {
  var context = Module["SDL2"] ? Module["SDL2"].audioContext : null;
  if (context) {
    if (run) {
      if (context.state == "suspended") context.resume();
    } else if (context.state == "running") {
      context.suspend();
    }
  }
});
// clang-format on

// Looked at on every animation frame, and by the rest's timer while there are none.
void rest_output_while_silent(Page& p) {
  const std::int64_t now = p.clock.nanoseconds();
  if (Mix_Playing(-1) > 0) {
    if (p.output_resting) let_output_run(1);
    p.output_resting = false;
    p.last_sounding_ns = now;
  } else if (!p.output_resting && now - p.last_sounding_ns >= OUTPUT_REST_AFTER_NS) {
    let_output_run(0);
    p.output_resting = true;
  }
}

void animation_frames_again(Page& p) {
  if (p.timer != 0) emscripten_clear_timeout(p.timer);
  p.timer = 0;
  if (p.resting) emscripten_resume_main_loop();
  p.resting = false;
}

void rest_until_due(Page& p);

void rest_over(void* /*unused*/) {
  Page& p = *page;
  p.timer = 0;
  rest_output_while_silent(p);
  rest_until_due(p);
}

// No animation frames until a game frame is due: the gate's next deadline, or an event. The
// output's rest is looked at meanwhile by the same timer.
void rest_until_due(Page& p) {
  const bool ready = p.table_read && p.screen->results_stored();
  std::int64_t wake = ready ? p.gate.call_again_at() : NEVER_NS;
  const std::int64_t now = p.clock.nanoseconds();
  if (wake <= now) {
    animation_frames_again(p);
    return;
  }
  if (!p.output_resting) wake = std::min(wake, p.last_sounding_ns + OUTPUT_REST_AFTER_NS);
  if (!p.resting) emscripten_pause_main_loop();
  p.resting = true;
  if (p.timer != 0) emscripten_clear_timeout(p.timer);
  p.timer = 0;
  if (wake == NEVER_NS) return;
  // Rounded up: a timer that fires early would only set the rest again.
  const double ms =
      static_cast<double>((std::max<std::int64_t>(0, wake - now) + 999'999) / 1'000'000);
  p.timer = emscripten_set_timeout(rest_over, ms, nullptr);
}

// An event (SDL's, from the browser's key, text, resize, focus and visibility callbacks, or the
// page's own: text handed over, the table stored) may change what the game shows.
int event_came(void* /*unused*/, SDL_Event* event) {
  if (event->type == SDL_KEYUP) return 0;  // queued for the pairing of text (clock.hpp) only
  page->event_came = true;
  animation_frames_again(*page);
  return 0;
}

void animation_frame() {
  Page& p = *page;
  // Gamepads are read when SDL's events are pumped, so the frames go on while one is open.
  const bool pads = SDL_NumJoysticks() > 0;
  if (pads) SDL_PumpEvents();
  // While a result waits, the game stands on the frame that ended it, unshown.
  if (p.table_read && p.screen->results_stored() && p.gate.due(p.event_came)) {
    p.event_came = false;
    if (!p.loop->frame(p.clock.milliseconds(), poll_events())) {
      emscripten_cancel_main_loop();
      return;
    }
    const std::int64_t change = p.loop->next_change();
    p.gate.wait_for(change == NEVER_CHANGES ? NEVER_NS : change * 1'000'000);
  }
  rest_output_while_silent(p);
  const bool ready = p.table_read && p.screen->results_stored();
  if (!pads && (!ready || p.gate.waiting())) rest_until_due(p);
}

}  // namespace

// Called by the page once IndexedDB's copy of the table's folder is in memory.
extern "C" EMSCRIPTEN_KEEPALIVE void gluttle_table_read() {
  if (page == nullptr) return;
  page->table_read = true;
  animation_frames_again(*page);
}

// Called by the page with text an input method (or an emoji panel) committed, which comes with no
// key press: SDL then has no keypress of its own to make text of. It reaches the game as a
// desktop's input method's text does, a text event without a key-down, in pieces that fit SDL's
// event and never split a character.
extern "C" EMSCRIPTEN_KEEPALIVE void gluttle_text_committed(const char* text) {
  constexpr std::size_t room = sizeof(SDL_TextInputEvent::text) - 1;
  std::string_view rest(text);
  while (!rest.empty()) {
    std::size_t n = std::min(room, rest.size());
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
    if (n == 0) return;  // not UTF-8: nothing the game could take
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    rest.substr(0, n).copy(e.text.text, n);
    SDL_PushEvent(&e);
    rest.remove_prefix(n);
  }
}

// clang-format off
EM_JS(void, read_table_folder, (const char* folder_name), {
  var folder = UTF8ToString(folder_name);
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function(error) {
    if (error) console.error("gluttle: the high-score table could not be read from IndexedDB: " + error);
    Module["_gluttle_table_read"]();
  });
});
// clang-format on

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    report("cannot start SDL: %s", SDL_GetError());
    return 1;
  }
  if (TTF_Init() != 0) {
    report("cannot start SDL_ttf: %s", TTF_GetError());
    return 1;
  }
  page = new Page;
  page->window = SDL_CreateWindow(CAPTION, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  START_WIDTH, START_HEIGHT, SDL_WINDOW_RESIZABLE);
  if (page->window == nullptr) {
    report("cannot open the window: %s", SDL_GetError());
    return 1;
  }
  std::string font_error;
  page->fonts = load_fonts(font_error);
  if (!page->fonts.loaded()) {
    report("%s", font_error.c_str());
    return 1;
  }
  // The browser's Gamepad API; where the page may not use it, the keyboard plays as ever.
  static_cast<void>(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER));
  page->game =
      std::make_unique<Game>(make_game(std::random_device{}(), page->clock.milliseconds()));
  page->screen = std::make_unique<StoredFirst>(page->window, page->table_writer);
  page->loop = std::make_unique<Loop>(*page->game, page->fonts, page->outside, *page->screen);

  ignore_unread_events();
  SDL_AddEventWatch(event_came, nullptr);
  // The menu lists the table, so the first frame waits for IndexedDB's copy of it.
  read_table_folder(TABLE_FOLDER);
  emscripten_set_main_loop(animation_frame, 0, false);
  return 0;
}
