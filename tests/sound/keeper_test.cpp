#include "sound/keeper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support.hpp"

namespace {

using namespace std::chrono_literals;

// Waits, up to a generous bound, for a condition the keeper's thread brings about; the caller
// asserts on the condition, never on how long it took.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
  return condition();
}

// SDL's dummy driver stands in for a sound card; the opener fails as often as a test says, as a
// sound server that is not there yet does. Tones started on the mixer are counted, since the
// mixer cannot be asked from here while its thread waits for a tone.
class Keeper : public ::testing::Test {
 protected:
  // Each test's keeper closes the output it opened.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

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

// Tones ask for nothing until the output opens; it is tried again until it does, and from then
// on the tones play, as the player's setting says.
TEST_F(Keeper, AnOutputMissingAtStartIsTriedAgainUntilItOpens) {
  failures_left = 2;
  AudioKeeper keeper(opener(), closer(), 1ms, starter());
  keeper.play(true, Tone::DOT);
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_EQ(attempts, 3);
  keeper.play(false, Tone::DOT);  // sound turned off in the menu
  keeper.play(true, Tone::DOT);
  keeper.play(true, Tone::HURT);
  ASSERT_TRUE(eventually([&] { return started >= 2; }));
  EXPECT_EQ(started, 2) << "a tone asked for while silent is not kept for later";
}

// A lost output costs one line on stderr however often the loss is told and however many
// attempts fail; it is closed once, opened again, and the same tones play.
TEST_F(Keeper, ALostOutputIsReopenedWithOneLineOnStderr) {
  AudioKeeper keeper(opener(), closer(), 1ms, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  ASSERT_EQ(attempts, 1);
  failures_left = 1'000'000;
  testing::internal::CaptureStderr();
  keeper.lost();
  keeper.lost();
  ASSERT_TRUE(eventually([&] { return attempts >= 4; }));
  keeper.lost();  // told again while the output is still away
  failures_left = 0;
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "gluttle: the sound output went away; the game plays on silently and opens it again "
            "when it can\n");
  EXPECT_EQ(closes, 1);
  keeper.play(true, Tone::PUZZLE);
  EXPECT_TRUE(eventually([&] { return started == 1; }));
}

// Attempts that keep failing come further and further apart, and a loss starts them afresh.
TEST_F(Keeper, FailedAttemptsComeFurtherApart) {
  failures_left = 1'000'000;
  std::vector<std::chrono::steady_clock::time_point> times;
  std::mutex times_mutex;
  AudioKeeper keeper(
      [&] {
        const std::lock_guard lock(times_mutex);
        times.push_back(std::chrono::steady_clock::now());
        return false;
      },
      close_audio, 5ms, starter());
  ASSERT_TRUE(eventually([&] {
    const std::lock_guard lock(times_mutex);
    return times.size() >= 5;
  }));
  const std::lock_guard lock(times_mutex);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_GE(times[i] - times[i - 1], 2 * 5ms * (1 << (i - 2)) - 1ms)
        << "attempt " << i << " came sooner than twice the wait before it";
  }
}

// Twice the last wait each time, never past half a minute, and never below the first wait.
TEST(KeeperWait, DoublesUpToHalfAMinute) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds waited, retry, next;
  };
  const Case cases[] = {
      {2000ms, 2000ms, 4000ms},   {8000ms, 2000ms, 16000ms}, {16000ms, 2000ms, 30000ms},
      {30000ms, 2000ms, 30000ms}, {1ms, 1ms, 2ms},           {40000ms, 40000ms, 40000ms},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioKeeper::next_wait(c.waited, c.retry), c.next)
        << c.waited.count() << " ms waited, " << c.retry.count() << " ms first";
  }
}

// SDL's own mixing thread may rest; PipeWire's real-time thread, which its driver mixes on, may
// not.
TEST(KeeperRest, NeverOnPipeWiresOwnThread) {
  EXPECT_FALSE(AudioKeeper::may_rest_on("pipewire"));
  for (const char* driver : {"pulseaudio", "alsa", "disk", "dummy", "sndio"}) {
    EXPECT_TRUE(AudioKeeper::may_rest_on(driver)) << driver;
  }
}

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
      close_audio, 1ms, starter());
  release.set_value();
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_FALSE(waited_out) << "the keeper was made only once its first attempt had ended";
  EXPECT_TRUE(thread_named("gluttle-audio")) << "no thread of this process is named gluttle-audio";
}

// A frame never waits for the keeper's thread: while an attempt to open hangs, a tone asked for
// returns at once, unheard.
TEST_F(Keeper, PlayingNeverWaitsForAnAttemptInProgress) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> calls{0};
  AudioKeeper keeper(
      [&] {
        if (++calls == 2) {
          entered.set_value();
          released.wait();
        }
        return init_audio();
      },
      close_audio, 1ms, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  keeper.lost();
  entered.get_future().wait();   // the second attempt holds the device
  keeper.play(true, Tone::DOT);  // the mixer is closed: nothing may reach it
  EXPECT_FALSE(keeper.is_open());
  release.set_value();
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  std::this_thread::sleep_for(50ms);  // time enough for a kept tone to start, were it kept
  EXPECT_EQ(started, 0) << "a tone asked for while the output was away is not kept";
}

// The buffers SDL's mixing thread makes, seen after every channel is mixed into them.
struct Buffers {
  std::atomic<int> mixed{0};
  std::atomic<int> mark{-1};           // the count when a tone was asked for
  std::atomic<int> next_was_loud{-1};  // whether the buffer after the mark held any sound
  static void seen(void* self, Uint8* stream, int length) {
    auto& b = *static_cast<Buffers*>(self);
    const int n = ++b.mixed;
    if (n == b.mark + 1) {
      const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
      b.next_was_loud =
          std::any_of(samples, samples + length / 2, [](std::int16_t s) { return s != 0; });
    }
  }
};

// While nothing sounds the mixing thread makes no buffers at all; a tone asked for wakes it and
// sounds in the first buffer it makes, and once the tone is over the thread waits again.
TEST_F(Keeper, TheMixerRestsWhileNothingSoundsAndWakesForATone) {
  Buffers buffers;
  AudioKeeper keeper(
      [&] {
        if (!init_audio()) return false;
        Mix_SetPostMix(&Buffers::seen, &buffers);
        return true;
      },
      [] {
        Mix_SetPostMix(nullptr, nullptr);
        close_audio();
      },
      1ms, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  std::this_thread::sleep_for(100ms);
  const int resting = buffers.mixed;
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(buffers.mixed, resting) << "buffers mixed while nothing sounds";

  buffers.mark = buffers.mixed.load();
  keeper.play(true, Tone::DOT);
  ASSERT_TRUE(eventually([&] { return buffers.next_was_loud >= 0; }));
  EXPECT_EQ(buffers.next_was_loud, 1) << "the first buffer after the rest holds the tone";

  // The dot tone lasts 60 ms, about three buffers; then the thread rests again.
  bool rests = false;
  for (int i = 0; i < 50 && !rests; ++i) {
    const int before = buffers.mixed;
    std::this_thread::sleep_for(100ms);
    rests = buffers.mixed == before;
  }
  EXPECT_TRUE(rests) << "the thread went on mixing after the tone";
}

// While an output opens, the sound libraries' complaints are dropped, and a line of the game's own
// that another thread writes meanwhile still reaches stderr, whole and once.
TEST(QuietStderr, DropsTheLibrariesLinesAndPassesOnTheGamesOwn) {
  testing::internal::CaptureStderr();
  const bool opened = quietly([] {
    std::fputs("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n", stderr);
    std::thread([] {
      std::fputs("gluttle: cannot store the result in /t/highscores.json\n", stderr);
    }).join();
    std::fputs("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
    return false;
  });
  std::fputs("after\n", stderr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gluttle: cannot store the result in /t/highscores.json\nafter\n");
}

}  // namespace
