#pragma once

// The program's clock and the pace of its frames. Only SDL is needed here, so that the bare
// loops the game is measured against (bench/) keep time exactly as the game does.

#include <SDL2/SDL.h>

#include <cstdint>
#include <limits>

// The frame cap: movement goes in fixed steps a frame, so the game's pace rests on it.
constexpr int FRAMES_PER_SECOND = 60;
constexpr std::int64_t FRAME_NS = 1'000'000'000 / FRAMES_PER_SECOND;

// The program's one clock and its wait, behind a seam so that pacing can be tested.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nanoseconds() const = 0;
  virtual void sleep(std::int64_t nanoseconds) = 0;
  std::int64_t milliseconds() const { return nanoseconds() / 1'000'000; }
};

// SDL's high-resolution counter, from when the clock was made. Waits are to the nanosecond,
// since waits rounded to whole milliseconds come out up to a millisecond short or long and make
// the frames uneven.
class SdlClock final : public Clock {
 public:
  std::int64_t nanoseconds() const override;
  void sleep(std::int64_t nanoseconds) override;

 private:
  Uint64 origin_ = SDL_GetPerformanceCounter();
  Uint64 frequency_ = SDL_GetPerformanceFrequency();
};

// A wait with no deadline: nothing changes before an event.
constexpr std::int64_t NEVER_NS = std::numeric_limits<std::int64_t>::max();

// What may end the wait for a later frame early: the window's events.
class EventWait {
 public:
  virtual ~EventWait() = default;
  // Waits at most `nanoseconds`, or without end when it is negative, for an event, and leaves
  // it queued; true when one came.
  virtual bool wait(std::int64_t nanoseconds) = 0;
};

// Turns off the events the game never reads (the mouse's, touches), so that they wake nothing,
// and SDL's poll sentinel, which would end the poll that follows a wait before the event that
// ended it (and, pushed by every poll, would wake a page's loop at once). A key's release and an
// input method's composing stay: each ends the press before it, so that text which comes with
// no key-down of its own (an input method's, the page's handed-over text) is not taken for the
// text of a key pressed just before it.
void ignore_unread_events();

// SDL's queue. With a joystick open SDL waits by looking every millisecond (it reads the pads
// itself), which costs more than the frames it saves; then the queue is looked at once a frame.
class SdlEventWait final : public EventWait {
 public:
  // Turns off the events the game never reads (ignore_unread_events).
  explicit SdlEventWait(Clock& clock);
  bool wait(std::int64_t nanoseconds) override;

 private:
  Clock& clock_;
};

// The deadlines keep a fixed cadence of exactly 1/60 s, so a late wake-up does not push every
// later frame back; after a stall longer than a frame (a window being dragged, a suspended
// machine) the cadence starts afresh instead of racing to catch up.
class FramePacer {
 public:
  explicit FramePacer(Clock& clock) : clock_(clock), origin_(clock.nanoseconds()) {}
  // Waits until the next frame is due.
  void wait();
  // Waits until the first deadline at or after `change_ns` on the clock (none when nothing
  // changes without an event), or until an event comes: then the frame runs at once and the
  // cadence starts afresh from it, so that no two frames come closer than 1/60 s when it runs
  // on. A change due by the next deadline is waited for as wait() does, events or not.
  void wait(std::int64_t change_ns, EventWait& events);

 private:
  std::int64_t deadline(std::int64_t frames) const {
    return origin_ + frames * 1'000'000'000 / FRAMES_PER_SECOND;
  }
  // The cadence restarts from now when it is more than a frame behind.
  void catch_up(std::int64_t now);

  Clock& clock_;
  std::int64_t origin_;
  std::int64_t frames_ = 0;
};

// Where the display calls the program for each of its frames (a browser's animation frames)
// instead of the program waiting: says which of those calls run one of the game's frames, at
// most one for each 1/60 s deadline that has come, so that a display faster than 60 Hz does not
// speed the game up. Deadlines are counted from half a frame before the first call, so that the
// calls of a 60 Hz display, which jitter by a millisecond or two, fall mid-interval and none is
// skipped. After a pause of more than a frame (a hidden tab) the count starts afresh, as the
// pacer's does after a stall.
class FrameGate {
 public:
  explicit FrameGate(const Clock& clock) : clock_(clock) {}
  // `event`: one came since the last game frame. While the gate waits for a later change, it
  // runs a frame at once and the count starts afresh from it, as the pacer's wait does.
  bool due(bool event = false);
  // After a game frame: none runs before the clock reads `change_ns` (before an event, when it is
  // NEVER_NS), and the first then is on the call that would have run it had every deadline run a
  // frame, so that a countdown's second or a time-out comes at the same millisecond as it would.
  void wait_for(std::int64_t change_ns);
  // While true, no call before call_again_at() runs a frame unless an event came, so the display
  // need not call until then.
  bool waiting() const { return waiting_; }
  // A quarter of a frame before the deadline whose call may run the next frame: a display's call,
  // once asked for, comes at its next refresh, and the call the cadence has is the first after
  // the deadline. NEVER_NS when only an event can make a frame due.
  std::int64_t call_again_at() const {
    return deadline_ == NEVER_NS ? NEVER_NS : deadline_ - FRAME_NS / 4;
  }

 private:
  const Clock& clock_;
  std::int64_t deadline_ = 0;
  std::int64_t change_ = 0;
  bool started_ = false;
  bool waiting_ = false;
};
