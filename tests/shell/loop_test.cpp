#include "shell/loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "offscreen_screen.hpp"
#include "sdl_events.hpp"
#include "support.hpp"

namespace {

constexpr std::int64_t SECOND = 1'000'000'000;
constexpr std::int64_t MS = 1'000'000;

// A clock that only moves when told to, or when slept on.
class FakeClock final : public Clock {
 public:
  std::int64_t nanoseconds() const override { return now; }
  void sleep(std::int64_t nanoseconds) override {
    slept.push_back(nanoseconds);
    now += nanoseconds;
  }
  std::int64_t now = 5'000'000'000;
  std::vector<std::int64_t> slept;
};

// A window that can be made to lose its surface or refuse a present.
class FakeScreen final : public Screen {
 public:
  explicit FakeScreen(const Game& game) : game_(game) {}
  SDL_Surface* surface() override {
    if (no_surface) return nullptr;
    if (!surface_ || surface_->w != game_.WIDTH || surface_->h != game_.HEIGHT) {
      surface_ = make_surface(game_.WIDTH, game_.HEIGHT);
    }
    return surface_.get();
  }
  bool present(const std::vector<SDL_Rect>& parts) override {
    presented = parts;
    return !refuse_present;
  }
  SDL_Surface* kept() const { return surface_.get(); }

  bool no_surface = false;
  bool refuse_present = false;
  std::vector<SDL_Rect> presented;

 private:
  const Game& game_;
  Surface surface_;
};

bool is_whole(const std::vector<SDL_Rect>& parts, const Game& game) {
  return parts.size() == 1 && parts[0].x == 0 && parts[0].y == 0 && parts[0].w == game.WIDTH &&
         parts[0].h == game.HEIGHT;
}

// Whether the surface holds the game's frame, in every pixel's colour.
bool holds_the_frame(const SDL_Surface* s, const Game& game) {
  const Surface want = frame_of(game);
  return surface_fault(s, want.get(), "executed from scratch").empty();
}

void scribble(SDL_Surface* s) {
  std::memset(s->pixels, 0x5a, static_cast<std::size_t>(s->pitch) * s->h);
}

}  // namespace

// Deadlines stay on a fixed 1/60 s cadence counted from the start, whatever each frame costs
// below a frame, so that nothing adds up over a minute.
TEST(FramePacer, KeepsTheCadenceOverManyFrames) {
  FakeClock clock;
  const std::int64_t start = clock.now;
  FramePacer pacer(clock);
  const std::int64_t work[] = {1'000'000, 16'000'000, 0, 7'777'777, 16'666'000};
  constexpr int FRAMES = 3600;
  for (int frame = 1; frame <= FRAMES; ++frame) {
    clock.now += work[frame % std::size(work)];
    pacer.wait();
    ASSERT_EQ(clock.now, start + std::int64_t{frame} * 1'000'000'000 / FRAMES_PER_SECOND)
        << "frame " << frame;
  }
  EXPECT_EQ(clock.now - start, 60'000'000'000);
}

// A frame late by less than a frame is made up by the next ones; after a longer stall the
// cadence starts afresh from the late frame, instead of racing through frames to catch up.
TEST(FramePacer, StartsAfreshOnlyAfterAStall) {
  struct Case {
    const char* what;
    std::int64_t late_frame_work;
    std::int64_t next_sleep;  // after the late frame and a next frame of 1 ms
  };
  const Case cases[] = {
      // The third deadline, less the first frame, the late one and the 1 ms of the next.
      {"late by half a frame: the next frame is shorter", FRAME_NS * 3 / 2,
       3 * SECOND / FRAMES_PER_SECOND - (SECOND / FRAMES_PER_SECOND + FRAME_NS * 3 / 2 + MS)},
      {"a stall of six frames: a whole frame after it", 6 * FRAME_NS, FRAME_NS - MS},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    FramePacer pacer(clock);
    clock.now += MS;
    pacer.wait();  // the first frame, on time
    const std::int64_t late_start = clock.now;
    clock.now += c.late_frame_work;
    pacer.wait();  // no sleep: too late already
    EXPECT_EQ(clock.now, late_start + c.late_frame_work) << c.what;
    clock.slept.clear();
    clock.now += MS;
    pacer.wait();
    ASSERT_EQ(clock.slept.size(), 1u) << c.what;
    EXPECT_EQ(clock.slept[0], c.next_sleep) << c.what;
  }
}

// Waits for a frame that nothing asks for: the wait ends on the first deadline at or after the
// change, or when an event comes, and then a frame runs at once and the next comes a whole frame
// later; a change due by the next deadline is waited for as every frame is, events or not.
TEST(FramePacer, WaitsForAnEventUntilTheFirstDeadlineOfTheChange) {
  // An event at `event_at` ns after the frame (none when negative).
  class Events final : public EventWait {
   public:
    Events(FakeClock& clock, std::int64_t event_at) : clock_(clock), at_(clock.now + event_at) {
      if (event_at < 0) at_ = -1;
    }
    bool wait(std::int64_t nanoseconds) override {
      asked.push_back(nanoseconds);
      if (at_ >= 0 && (nanoseconds < 0 || at_ <= clock_.now + nanoseconds)) {
        clock_.now = at_;
        return true;
      }
      clock_.now += nanoseconds;
      return false;
    }
    std::vector<std::int64_t> asked;

   private:
    FakeClock& clock_;
    std::int64_t at_;
  };
  const std::int64_t frame = SECOND / FRAMES_PER_SECOND;
  struct Case {
    const char* what;
    std::int64_t change;    // after the start, NEVER_NS for none
    std::int64_t event_at;  // after the frame's end, 1 ms after the start; none when negative
    std::int64_t resumes;   // after the start
    std::size_t waits;      // on events
  };
  const Case cases[] = {
      {"a change by the next deadline", frame, 5 * MS, frame, 0},
      {"a change just past it: the deadline after", frame + 1, -1, 2 * SECOND / 60, 1},
      {"a change in a second, no event: on the deadline at it", SECOND, -1, SECOND, 1},
      {"a change in 1.01 s: the first deadline after it", SECOND + 10 * MS, -1, 61 * SECOND / 60,
       1},
      {"an event before the change: at once", SECOND, 300 * MS, MS + 300 * MS, 1},
      {"no change, an event: at once", NEVER_NS, 2 * SECOND, MS + 2 * SECOND, 1},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    const std::int64_t start = clock.now;
    FramePacer pacer(clock);
    clock.now += MS;
    Events events(clock, c.event_at);
    pacer.wait(c.change == NEVER_NS ? NEVER_NS : start + c.change, events);
    EXPECT_EQ(clock.now - start, c.resumes) << c.what;
    ASSERT_EQ(events.asked.size(), c.waits) << c.what;
    if (c.waits == 1) {
      EXPECT_EQ(events.asked[0] < 0, c.change == NEVER_NS) << c.what;
    }
    // The next frame, due at once, comes a whole frame after one an event woke, and on the
    // next deadline of the cadence after the others.
    const std::int64_t ran = clock.now;
    const bool woken = c.event_at >= 0 && c.waits == 1;
    clock.now += MS;
    pacer.wait();
    EXPECT_EQ(clock.now,
              woken ? ran + FRAME_NS
                    : start + (((ran - start) * 60 + SECOND - 1) / SECOND + 1) * SECOND / 60)
        << c.what;
  }
}

// A display that calls for each of its frames runs the game at 60 frames a second whatever its
// own rate and jitter; a slower display runs one game frame per call, the most it can show. A
// pause (a hidden tab) is not made up with a burst of frames afterwards.
TEST(FrameGate, RunsSixtyGameFramesASecondWhateverTheDisplaysRate) {
  struct Case {
    const char* what;
    std::int64_t period;               // between the display's calls
    std::vector<std::int64_t> jitter;  // added to successive calls, in turn
    std::int64_t pause_after;          // calls before a 5 s gap, or 0 for none
    // In 10 s of the display's calls: 600, or 601 where the first call and the last deadline
    // both fall inside the ten seconds; as many as the calls on a display slower than 60 Hz.
    std::int64_t least;
    std::int64_t most;
  };
  const Case cases[] = {
      {"60 Hz", SECOND / 60, {0}, 0, 600, 600},
      {"60 Hz, jittering by up to 2 ms", SECOND / 60, {2 * MS, -2 * MS, MS, 0, -MS}, 0, 600, 600},
      {"59.94 Hz: one a call", SECOND * 1001 / 60000, {0}, 0, 599, 599},
      {"75 Hz", SECOND / 75, {0}, 0, 600, 601},
      {"144 Hz", SECOND / 144, {0}, 0, 600, 601},
      {"240 Hz, jittering", SECOND / 240, {MS / 2, -MS / 2, 0}, 0, 600, 601},
      {"30 Hz: one a call", SECOND / 30, {0}, 0, 300, 300},
      // A second of calls, five of none, nine more: the pause is not made up afterwards.
      {"144 Hz around a 5 s pause", SECOND / 144, {0}, 144, 600, 602},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    const std::int64_t start = clock.now;
    FrameGate gate(clock);
    std::int64_t frames = 0;
    std::int64_t last_frame = 0;
    std::int64_t shortest = SECOND;
    const std::int64_t calls = 10 * SECOND / c.period;
    for (std::int64_t call = 0; call < calls; ++call) {
      const std::int64_t pause = c.pause_after != 0 && call >= c.pause_after ? 5 * SECOND : 0;
      clock.now = start + call * c.period + pause +
                  c.jitter[static_cast<std::size_t>(call) % c.jitter.size()];
      if (!gate.due()) continue;
      if (frames > 0) shortest = std::min(shortest, clock.now - last_frame);
      last_frame = clock.now;
      ++frames;
    }
    EXPECT_GE(frames, c.least) << c.what;
    EXPECT_LE(frames, c.most) << c.what;
    // No two game frames closer than the display allows: a fast display never runs a burst.
    EXPECT_GE(shortest, std::min(c.period, FRAME_NS) - 4 * MS) << c.what;
  }
}

// A frame that waits for a change runs on the call of the display that the change would have
// come on had every deadline run a frame (the first of those calls that reads the clock at or
// after it), though the display is only called from call_again_at() on, as the page asks for
// its animation frames; the cadence then goes on as before. Events while frames run on the
// cadence add none.
TEST(FrameGate, RunsAWaitedChangeOnTheCallTheCadenceHasForIt) {
  struct Display {
    const char* what;
    std::int64_t period;
    std::vector<std::int64_t> jitter;
  };
  const Display displays[] = {
      {"60 Hz", SECOND / 60, {0}},
      {"60 Hz, jittering by up to 2 ms", SECOND / 60, {2 * MS, -2 * MS, MS, 0, -MS}},
      {"75 Hz", SECOND / 75, {0}},
      {"144 Hz", SECOND / 144, {0}},
      {"240 Hz, jittering", SECOND / 240, {MS / 2, -MS / 2, 0}},
  };
  // After the frame that waits; the next frame's and those in the half frame before a call.
  const std::int64_t changes[] = {MS,       FRAME_NS / 2, SECOND,    SECOND + 10 * MS,
                                  995 * MS, 1003 * MS,    2500 * MS, 59 * SECOND + 7 * MS};
  for (const Display& d : displays) {
    for (const std::int64_t change : changes) {
      const std::string what =
          std::string(d.what) + ", a change " + std::to_string(change) + " ns on";
      FakeClock clock;
      const std::int64_t start = clock.now;
      FrameGate cadence(clock);  // a frame on every deadline
      FrameGate waits(clock);
      auto call_at = [&](std::int64_t call) {
        return start + call * d.period + d.jitter[static_cast<std::size_t>(call) % d.jitter.size()];
      };
      std::vector<std::int64_t> cadence_frames;
      std::vector<std::int64_t> frames;
      bool waited = false;
      std::int64_t changes_at = 0;
      for (std::int64_t call = 0; call_at(call) < start + 62 * SECOND; ++call) {
        clock.now = call_at(call);
        if (cadence.due()) cadence_frames.push_back(clock.now);
        if (waits.waiting() && clock.now < waits.call_again_at()) continue;
        if (!waits.due()) continue;
        frames.push_back(clock.now);
        if (!waited && clock.now >= start + SECOND / 10) {
          waited = true;
          changes_at = clock.now + change;
          waits.wait_for(changes_at);
        } else {
          waits.wait_for(clock.now + MS);
        }
      }
      // The cadence's frames from the first at or after the change are the waiting gate's.
      const auto from = std::lower_bound(cadence_frames.begin(), cadence_frames.end(), changes_at);
      const auto waited_from = std::lower_bound(frames.begin(), frames.end(), changes_at);
      ASSERT_NE(waited_from, frames.begin()) << what;
      EXPECT_EQ(*std::prev(waited_from), changes_at - change)
          << what << ": a frame before the change";
      EXPECT_EQ(std::vector<std::int64_t>(waited_from, frames.end()),
                std::vector<std::int64_t>(from, cadence_frames.end()))
          << what;
    }
  }
  // Events on every call while frames run on the cadence.
  FakeClock clock;
  FrameGate cadence(clock);
  FrameGate with_events(clock);
  int differ = 0;
  for (std::int64_t call = 0; call < 1440; ++call) {
    clock.now += SECOND / 144;
    const bool due = with_events.due(true);
    if (due != cadence.due()) ++differ;
    if (due) with_events.wait_for(clock.now + MS);
  }
  EXPECT_EQ(differ, 0) << "calls of 10 s at 144 Hz, each with an event, that ran another frame";
}

// While the gate waits for an event (or a change later than it), an event runs a frame on the
// next call, and the cadence starts afresh from it: 60 frames a second again, none closer than
// half a frame, as a display's calls jitter.
TEST(FrameGate, RunsAFrameAtOnceForAnEventWhileItWaits) {
  struct Case {
    const char* what;
    std::int64_t change;  // after the frame; NEVER_NS for none
    std::int64_t event;   // after the frame
  };
  const Case cases[] = {
      {"nothing changes, an event in 2 s", NEVER_NS, 2 * SECOND + 3 * MS},
      {"a change in 5 s, an event in 1.2 s", 5 * SECOND, 1200 * MS},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    FrameGate gate(clock);
    const std::int64_t period = SECOND / 144;
    ASSERT_TRUE(gate.due()) << c.what;
    const std::int64_t frame = clock.now;
    gate.wait_for(c.change == NEVER_NS ? NEVER_NS : frame + c.change);
    EXPECT_TRUE(gate.waiting()) << c.what;
    if (c.change == NEVER_NS) {
      EXPECT_EQ(gate.call_again_at(), NEVER_NS) << c.what;
    }
    std::vector<std::int64_t> frames;
    for (std::int64_t call = 1; call <= 5 * 144; ++call) {
      clock.now = frame + call * period;
      // The event asks for the call, as the page's watch does.
      const bool event = clock.now - period < frame + c.event && clock.now >= frame + c.event;
      if (!event && gate.waiting() && clock.now < gate.call_again_at()) continue;
      if (gate.due(event)) {
        frames.push_back(clock.now);
        gate.wait_for(clock.now + MS);
      }
    }
    ASSERT_FALSE(frames.empty()) << c.what;
    EXPECT_EQ(frames[0], frame + (c.event + period - 1) / period * period)
        << c.what << ": the first call after the event";
    const auto second_on = std::count_if(frames.begin(), frames.end(), [&](std::int64_t f) {
      return f >= frames[0] + SECOND / 2 && f < frames[0] + SECOND * 3 / 2;
    });
    EXPECT_GE(second_on, 59) << c.what;
    EXPECT_LE(second_on, 61) << c.what;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      EXPECT_GE(frames[i] - frames[i - 1], FRAME_NS / 2) << c.what;
    }
  }
}

// What the loop shows and paints after the window lost its picture, after a present that
// failed, while the window has no surface, and on a new surface after a size change.
TEST(Loop, RepaintsAndShowsWhatTheWindowLost) {
  Game game = test_game();
  FakeScreen screen(game);
  Loop loop(game, test_fonts(), test_outside(), screen);
  std::int64_t now = 1000;

  ASSERT_TRUE(loop.frame(now += 16, {}));
  EXPECT_TRUE(is_whole(loop.shown(), game)) << "a new surface is painted and shown whole";
  ASSERT_TRUE(loop.frame(now += 16, {}));
  EXPECT_TRUE(loop.shown().empty()) << "the menu again: nothing to show";

  // An exposure: the kept surface still holds the picture, the window does not.
  screen.presented.clear();
  ASSERT_TRUE(loop.frame(now += 16, {window_event(SDL_WINDOWEVENT_EXPOSED)}));
  EXPECT_TRUE(is_whole(screen.presented, game)) << "the whole picture shown again";

  // A present that failed: next frame, the surface is painted again from scratch and shown.
  screen.refuse_present = true;
  ASSERT_TRUE(loop.frame(now += 16, {window_event(SDL_WINDOWEVENT_EXPOSED)}));
  screen.refuse_present = false;
  scribble(screen.kept());
  screen.presented.clear();
  ASSERT_TRUE(loop.frame(now += 16, {}));
  EXPECT_TRUE(is_whole(screen.presented, game));
  EXPECT_TRUE(holds_the_frame(screen.kept(), game)) << "painted again after a failed present";

  // No surface: the frame updates the game and paints nothing; the next one with a surface
  // paints and shows everything.
  screen.no_surface = true;
  screen.presented.clear();
  ASSERT_TRUE(loop.frame(now += 16, {}));
  EXPECT_EQ(game.current_time, now) << "the rules ran";
  EXPECT_TRUE(loop.shown().empty());
  EXPECT_TRUE(screen.presented.empty());
  screen.no_surface = false;
  scribble(screen.kept());
  ASSERT_TRUE(loop.frame(now += 16, {}));
  EXPECT_TRUE(is_whole(screen.presented, game));
  EXPECT_TRUE(holds_the_frame(screen.kept(), game)) << "painted again once a surface is back";

  // A resize and back between two frames: SDL's new surface may come at the same address and
  // size as the one it freed, holding none of the picture.
  ASSERT_TRUE(loop.frame(now += 16, {}));
  const SDL_Surface* before = screen.kept();
  scribble(screen.kept());
  screen.presented.clear();
  ASSERT_TRUE(loop.frame(now += 16, {size_changed(game.WIDTH + 40, game.HEIGHT),
                                     size_changed(game.WIDTH, game.HEIGHT)}));
  ASSERT_EQ(screen.kept(), before) << "the same address and size";
  EXPECT_TRUE(is_whole(screen.presented, game));
  EXPECT_TRUE(holds_the_frame(screen.kept(), game))
      << "a surface after a size change painted whole";

  // A size change then an exposure in one batch: the later event does not make the new surface
  // trusted again.
  ASSERT_TRUE(loop.frame(now += 16, {}));
  scribble(screen.kept());
  screen.presented.clear();
  ASSERT_TRUE(loop.frame(
      now += 16, {size_changed(game.WIDTH, game.HEIGHT), window_event(SDL_WINDOWEVENT_EXPOSED)}));
  EXPECT_TRUE(is_whole(screen.presented, game));
  EXPECT_TRUE(holds_the_frame(screen.kept(), game))
      << "a surface after a size change and an exposure painted whole";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(loop.frame(now += 16, {quit})) << "closing the window ends the loop";
}

// SDL's virtual game controllers, as plugged in: a controller mapping of SDL's own, whose
// buttons and axes are numbered as SDL's controller buttons and axes are.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "gluttle test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    id_ = index < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(index);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() { unplug(); }

  bool plugged() const { return id_ >= 0; }
  SDL_JoystickID id() const { return id_; }
  // Only a controller somebody opened takes presses; SDL sends its events from then on.
  bool set_button(SDL_GameControllerButton button, bool down) {
    return SDL_JoystickSetVirtualButton(joystick(), button, down ? 1 : 0) == 0;
  }
  bool set_axis(SDL_GameControllerAxis axis, int value) {
    return SDL_JoystickSetVirtualAxis(joystick(), axis, static_cast<Sint16>(value)) == 0;
  }
  void unplug() {
    for (int i = 0; plugged() && i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
    id_ = -1;
  }

 private:
  SDL_Joystick* joystick() const { return SDL_JoystickFromInstanceID(id_); }
  SDL_JoystickID id_ = -1;
};

// A game played from the menu with game controllers alone, but for the name's letters, through
// the game's loop on SDL's own queue: one plugged in before the loop starts, one plugged in
// during play, and the first one's removal.
TEST(Loop, GameControllersPlayFromTheMenu) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    VirtualPad first;
    ASSERT_TRUE(first.plugged()) << SDL_GetError();
    Game game = test_game();
    FakeScreen screen(game);
    Loop loop(game, test_fonts(), test_outside(), screen);
    std::int64_t now = 1000;
    const auto frame = [&](std::vector<SDL_Event> more = {}) {
      std::vector<SDL_Event> raw = poll_events();
      raw.insert(raw.end(), more.begin(), more.end());
      return loop.frame(now += 16, raw);
    };
    const auto press = [&](VirtualPad& pad, SDL_GameControllerButton button) {
      EXPECT_TRUE(pad.set_button(button, true)) << SDL_GetError();
      EXPECT_TRUE(frame());
      EXPECT_TRUE(pad.set_button(button, false)) << SDL_GetError();
      EXPECT_TRUE(frame());
    };

    ASSERT_TRUE(frame()) << "the pad plugged in before is announced in the first frame";
    ASSERT_NE(SDL_GameControllerFromInstanceID(first.id()), nullptr) << "and opened";
    press(first, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game.game_state, GameState::NAME_INPUT);
    SDL_Event z{};
    z.type = SDL_KEYDOWN;
    z.key.keysym.sym = SDLK_z;
    SDL_Event z_text{};
    z_text.type = SDL_TEXTINPUT;
    std::strcpy(z_text.text.text, "z");
    ASSERT_TRUE(frame({z, z_text, z, z_text}));
    ASSERT_EQ(game.player_name, "zz");
    press(first, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.player_name, "z");
    press(first, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game.game_state, GameState::PLAYING);

    // The stick leans left and stays there: one press, and the avatar goes left.
    const int start_x = game.gluttle.x;
    ASSERT_TRUE(first.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)) << SDL_GetError();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame());
    EXPECT_EQ(game.gluttle.dir, LEFT);
    EXPECT_LT(game.gluttle.x, start_x);

    // A second pad plugged in during play steers at once, with its d-pad.
    VirtualPad second;
    ASSERT_TRUE(second.plugged()) << SDL_GetError();
    ASSERT_TRUE(frame());
    ASSERT_NE(SDL_GameControllerFromInstanceID(second.id()), nullptr) << "opened as it came";
    const int left_x = game.gluttle.x;
    press(second, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame());
    EXPECT_EQ(game.gluttle.dir, RIGHT);
    EXPECT_GT(game.gluttle.x, left_x);

    // The first pad unplugged is closed; the second still steers.
    const SDL_JoystickID first_id = first.id();
    first.unplug();
    ASSERT_TRUE(frame());
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first_id), nullptr) << "closed as it went";
    press(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.gluttle.next_dir, LEFT);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A window the video driver gives no surface, frame after frame, is told of in one line on
// stderr, not one a frame. The dummy driver's surface is the window's size in memory: a window
// grown past what the process may map has none, as a window nobody sees has none.

// SDL waits for events by looking every millisecond while a joystick is attached (it reads pads
// itself); the game's wait then looks once a frame, on its own clock, and an event queued ends
// it at once. Without one the wait is SDL's own and the clock never sleeps.
TEST(SdlEventWait, WithAJoystickLooksOnceAFrame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    FakeClock clock;
    SdlEventWait events(clock);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(events.wait(5 * FRAME_NS));
    EXPECT_EQ(clock.slept, std::vector<std::int64_t>(5, FRAME_NS));

    clock.slept.clear();
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&user), 1);
    EXPECT_TRUE(events.wait(5 * FRAME_NS));
    EXPECT_TRUE(clock.slept.empty());
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  FakeClock clock;
  SdlEventWait events(clock);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_FALSE(events.wait(2 * FRAME_NS));
  EXPECT_TRUE(clock.slept.empty());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
