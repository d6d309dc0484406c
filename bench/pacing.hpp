#pragma once

// The clock and the frame deadlines of the programs the game is measured against, kept as the
// game's shell keeps its own, so that they wake up when the game would.

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

// Nanoseconds on SDL's high-resolution counter since origin; in two parts, so that the product
// cannot overflow however long the program runs.
inline std::int64_t nanoseconds_since(Uint64 origin) {
  const Uint64 ticks = SDL_GetPerformanceCounter() - origin;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  return static_cast<std::int64_t>(ticks / frequency * 1'000'000'000 +
                                   ticks % frequency * 1'000'000'000 / frequency);
}

// Deadlines every 1/60 s, counted from the origin in whole frames so that no rounding adds up
// and a late wake-up does not push the later frames back. After a stall of more than a frame the
// cadence starts afresh instead of racing to catch up, as the game's does.
class FramePacer {
 public:
  explicit FramePacer(Uint64 origin) : origin_(origin) {}

  void wait() {
    ++frames_;
    const std::int64_t deadline = start_ + frames_ * 1'000'000'000 / FRAMES_PER_SECOND;
    const std::int64_t now = nanoseconds_since(origin_);
    if (now < deadline) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
    } else if (now - deadline > 1'000'000'000 / FRAMES_PER_SECOND) {
      start_ = now;
      frames_ = 0;
    }
  }

 private:
  static constexpr std::int64_t FRAMES_PER_SECOND = 60;
  Uint64 origin_;
  std::int64_t start_ = 0;
  std::int64_t frames_ = 0;
};

// When each frame was presented, in nanoseconds since the origin, kept when a file is named for
// them and written there one a line when the program ends.
class PresentLog {
 public:
  PresentLog(const char* path, Uint64 origin) : path_(path), origin_(origin) {
    if (path_ != nullptr) times_.reserve(1 << 16);
  }
  void presented() {
    if (path_ != nullptr) times_.push_back(nanoseconds_since(origin_));
  }
  void write() const {
    if (path_ == nullptr) return;
    std::ofstream log(path_);
    for (const std::int64_t t : times_) log << t << '\n';
  }

 private:
  const char* path_;
  Uint64 origin_;
  std::vector<std::int64_t> times_;
};
