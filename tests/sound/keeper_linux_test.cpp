// The keeper's cases that look at its thread as Linux shows it (/proc).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "keeper_fixture.hpp"
#include "support.hpp"

namespace {

using namespace std::chrono_literals;

// The keeper's first attempt is its thread's: making the keeper never waits for the output, so
// the game's window shows as soon as it can; and the thread is named, for profiles and /proc.
TEST_F(Keeper, TheFirstAttemptIsMadeOnTheKeepersNamedThread) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> waited_out{false};
  AudioKeeper keeper(
      [&] {
        waited_out = released.wait_for(10s) == std::future_status::timeout;
        return init_audio();
      },
      close_audio, QUICK, starter());
  release.set_value();
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_FALSE(waited_out) << "the keeper was made only once its first attempt had ended";
  EXPECT_TRUE(thread_named("gluttle-audio")) << "no thread of this process is named gluttle-audio";
}

}  // namespace
