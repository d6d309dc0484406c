#pragma once

// The program's clock and the pace of its frames. Only SDL is needed here, so that the bare
// loops the game is measured against (bench/) keep time exactly as the game does.

#include <SDL2/SDL.h>

#include <cstdint>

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

// The deadlines keep a fixed cadence of exactly 1/60 s, so a late wake-up does not push every
// later frame back; after a stall longer than a frame (a window being dragged, a suspended
// machine) the cadence starts afresh instead of racing to catch up.
class FramePacer {
 public:
  explicit FramePacer(Clock& clock) : clock_(clock), origin_(clock.nanoseconds()) {}
  // Waits until the next frame is due.
  void wait();

 private:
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
  bool due();

 private:
  const Clock& clock_;
  std::int64_t deadline_ = 0;
  bool started_ = false;
};
