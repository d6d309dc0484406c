#include "shell/clock.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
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

void ignore_unread_events() {
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                            SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_POLLSENTINEL}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

SdlEventWait::SdlEventWait(Clock& clock) : clock_(clock) { ignore_unread_events(); }

bool SdlEventWait::wait(std::int64_t nanoseconds) {
  if (SDL_NumJoysticks() == 0) {
    // SDL counts the wait in whole milliseconds of its own clock, which can end it up to a
    // millisecond early; one more, so that the pacer need not wake again to sleep the rest.
    const std::int64_t ms = nanoseconds < 0 ? -1 : (nanoseconds + 999'999) / 1'000'000 + 1;
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(ms, INT32_MAX))) !=
           0;
  }
  const std::int64_t end = clock_.nanoseconds() + nanoseconds;
  for (;;) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    const std::int64_t left = end - clock_.nanoseconds();
    if (nanoseconds >= 0 && left <= 0) return false;
    clock_.sleep(nanoseconds < 0 ? FRAME_NS : std::min(left, FRAME_NS));
  }
}

void FramePacer::catch_up(std::int64_t now) {
  if (now - deadline(frames_) > FRAME_NS) {
    origin_ = now;
    frames_ = 0;
  }
}

void FramePacer::wait() {
  ++frames_;
  // Counted from the origin in whole frames, so that no rounding of 1/60 s adds up.
  const std::int64_t due = deadline(frames_);
  const std::int64_t now = clock_.nanoseconds();
  if (now < due) {
    clock_.sleep(due - now);
  } else {
    catch_up(now);
  }
}

void FramePacer::wait(std::int64_t change_ns, EventWait& events) {
  if (change_ns <= deadline(frames_ + 1)) {
    wait();
    return;
  }
  // The first deadline at or after the change: deadline(k) >= change exactly when
  // k >= (change - origin) * 60 / 10^9.
  std::int64_t frames = -1;
  if (change_ns != NEVER_NS) {
    frames = ((change_ns - origin_) * FRAMES_PER_SECOND + 999'999'999) / 1'000'000'000;
  }
  const std::int64_t due = frames < 0 ? -1 : deadline(frames);
  std::int64_t now = clock_.nanoseconds();
  // A wait without end that ends without an event is SDL's error: a frame then, as for one.
  if (events.wait(frames < 0 ? -1 : std::max<std::int64_t>(0, due - now)) || frames < 0) {
    origin_ = clock_.nanoseconds();
    frames_ = 0;
    return;
  }
  now = clock_.nanoseconds();
  frames_ = frames;
  if (now < due) {
    clock_.sleep(due - now);
  } else {
    catch_up(now);
  }
}

bool FrameGate::due(bool event) {
  const std::int64_t now = clock_.nanoseconds();
  if (!started_) {
    started_ = true;
    deadline_ = now - FRAME_NS / 2;
  }
  if (event && waiting_) {
    waiting_ = false;
    deadline_ = now + FRAME_NS / 2;
    return true;
  }
  if (now < deadline_) return false;
  deadline_ += FRAME_NS;
  if (now - deadline_ > FRAME_NS) deadline_ = now + FRAME_NS / 2;
  // A frame of the cadence before the change would show what the last one did.
  if (waiting_ && now < change_) return false;
  waiting_ = false;
  return true;
}

void FrameGate::wait_for(std::int64_t change_ns) {
  // The next deadline's call reads the clock at or after the change: the cadence goes on.
  if (change_ns <= deadline_) return;
  waiting_ = true;
  change_ = change_ns;
  if (change_ns == NEVER_NS) {
    deadline_ = NEVER_NS;
    return;
  }
  // On to the last deadline before the change, in whole frames so that the deadlines stay where
  // the cadence had them: its call is the first that may read the change.
  deadline_ += (change_ns - 1 - deadline_) / FRAME_NS * FRAME_NS;
}
