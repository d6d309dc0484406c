#pragma once

// The keeper's test fixture, shared by its portable cases and its Linux ones.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sound/keeper.hpp"
#include "sound/sound.hpp"

// A keeper that tries again every millisecond, with the rest and the watch for missing buffers as
// in the game.
inline constexpr KeeperTimes QUICK{.retry = std::chrono::milliseconds(1)};

// Waits, up to a generous bound, for a condition the keeper's thread brings about; the caller
// asserts on the condition, never on how long it took.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 10000 && !condition(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

// SDL's dummy driver stands in for a sound card; the opener fails as often as a test says, as a
// sound server that is not there yet does. Tones started on the mixer are counted, since the
// mixer cannot be asked from here while its thread waits for a tone.
class Keeper : public ::testing::Test {
 protected:
  // Each test's keeper closes the output it opened.
  void SetUp() override { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }

  AudioKeeper::Open opener() {
    return [this] {
      ++attempts;
      if (failures_left > 0) {
        --failures_left;
        return false;
      }
      return init_audio();
    };
  }
  AudioKeeper::Close closer() {
    return [this] {
      ++closes;
      close_audio();
    };
  }
  AudioKeeper::Start starter() {
    return [this](const Sound& sound, Tone tone) {
      ++started;
      start_tone(sound, tone);
    };
  }

  std::atomic<int> attempts{0};
  std::atomic<int> failures_left{0};
  std::atomic<int> closes{0};
  std::atomic<int> started{0};
};
