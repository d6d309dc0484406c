#include "shell/clock.hpp"

#include <chrono>
#include <thread>

std::int64_t SdlClock::nanoseconds() const {
  const Uint64 ticks = SDL_GetPerformanceCounter() - origin_;
  // In two parts, so that the product cannot overflow however long the game runs.
  return static_cast<std::int64_t>(ticks / frequency_ * 1'000'000'000 +
                                   ticks % frequency_ * 1'000'000'000 / frequency_);
}

void SdlClock::sleep(std::int64_t nanoseconds) {
  std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void FramePacer::wait() {
  ++frames_;
  // Counted from the origin in whole frames, so that no rounding of 1/60 s adds up.
  const std::int64_t deadline = origin_ + frames_ * 1'000'000'000 / FRAMES_PER_SECOND;
  const std::int64_t now = clock_.nanoseconds();
  if (now < deadline) {
    clock_.sleep(deadline - now);
  } else if (now - deadline > FRAME_NS) {
    origin_ = now;
    frames_ = 0;
  }
}

bool FrameGate::due() {
  const std::int64_t now = clock_.nanoseconds();
  if (!started_) {
    started_ = true;
    deadline_ = now - FRAME_NS / 2;
  }
  if (now < deadline_) return false;
  deadline_ += FRAME_NS;
  if (now - deadline_ > FRAME_NS) deadline_ = now + FRAME_NS / 2;
  return true;
}
