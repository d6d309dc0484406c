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

#include "keeper_fixture.hpp"
#include "report/report.hpp"
#include "support.hpp"

namespace {

using namespace std::chrono_literals;

// Tones ask for nothing until the output opens; it is tried again until it does, and from then
// on the tones play, as the player's setting says.
TEST_F(Keeper, AnOutputMissingAtStartIsTriedAgainUntilItOpens) {
  // Missing until the test says, so that the first tone is surely asked while it is.
  failures_left = 1'000'000;
  AudioKeeper keeper(opener(), closer(), QUICK, starter());
  keeper.play(true, Tone::DOT);
  ASSERT_TRUE(eventually([&] { return attempts >= 2; }));
  failures_left = 0;
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  const int at_open = attempts;
  keeper.play(false, Tone::DOT);  // sound turned off in the menu
  keeper.play(true, Tone::DOT);
  keeper.play(true, Tone::HURT);
  ASSERT_TRUE(eventually([&] { return started >= 2; }));
  EXPECT_EQ(started, 2) << "a tone asked for while silent is not kept for later";
  EXPECT_EQ(attempts, at_open) << "tried again once open";
}

// A lost output costs one line on stderr however often the loss is told and however many
// attempts fail; it is closed once, opened again, and the same tones play.
TEST_F(Keeper, ALostOutputIsReopenedWithOneLineOnStderr) {
  AudioKeeper keeper(opener(), closer(), QUICK, starter());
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

// When the keeper tries again, replayed on a clock of the test's own: every step is one event at
// one time, and the attempt it leads to, as the keeper's thread makes them.
TEST(RetrySchedule, SteadySoonAfterALossThenFurtherApart) {
  using ms = RetrySchedule::ms;
  // Failures from `from` on, each at the moment its attempt is due; the gaps between attempts.
  const auto gaps = [](RetrySchedule& s, ms from, int count) {
    std::vector<long> out;
    ms now = from;
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(s.due(now)) << "attempt " << i;
      s.failed(now);
      const ms next = s.next_try();
      EXPECT_FALSE(s.due(next - 1ms)) << "attempt " << i + 1 << " due early";
      out.push_back(static_cast<long>((next - now).count()));
      now = next;
    }
    return out;
  };
  {
    // No output at the start: twice the wait each time, never past half a minute.
    RetrySchedule s;
    EXPECT_TRUE(s.due(0ms)) << "the first attempt is made at once";
    EXPECT_EQ(gaps(s, 0ms, 7), (std::vector<long>{2000, 4000, 8000, 16000, 30000, 30000, 30000}));
  }
  {
    // Lost after an hour of play: tried at once, then every 2 s for a minute, then doubling.
    RetrySchedule s;
    s.opened();
    s.lost(3'600'000ms);
    EXPECT_TRUE(s.due(3'600'000ms));
    const std::vector<long> g = gaps(s, 3'600'000ms, 34);
    EXPECT_EQ(std::count(g.begin(), g.begin() + 30, 2000), 30) << "the steady minute";
    EXPECT_EQ(std::vector<long>(g.begin() + 30, g.end()),
              (std::vector<long>{2000, 4000, 8000, 16000}));
  }
}

// A tone asked for while an output the game had is missing starts an attempt at once, but never
// one sooner than `retry` after the last; a game that never had an output waits its turn.
TEST(RetrySchedule, ATonePullsTheNextAttemptForward) {
  using ms = RetrySchedule::ms;
  struct Case {
    const char* what;
    bool had_output;
    ms asked;
    ms next;
  };
  // Every case: lost at 0, failed at 0, 60 s and 120 s, the next attempt due at 124 s.
  const Case cases[] = {
      {"a while after the last attempt", true, 123'000ms, 123'000ms},
      {"right after an attempt", true, 121'000ms, 122'000ms},
      {"never had an output", false, 123'000ms, 124'000ms},
  };
  for (const Case& c : cases) {
    RetrySchedule s;
    if (c.had_output) s.opened();
    s.lost(0ms);
    s.failed(0ms);
    s.failed(60'000ms);
    s.failed(120'000ms);
    ASSERT_EQ(s.next_try(), 124'000ms) << c.what;
    s.tone_asked(c.asked);
    EXPECT_EQ(s.next_try(), c.next) << c.what;
  }
}

// SDL's own mixing thread may rest; PipeWire's real-time thread, which its driver mixes on, may
// not, and an ALSA device must be fed (a rest runs it dry: an underrun line at every tone). Only
// SDL's pulseaudio and alsa drivers report a lost output; on the others its buffers are watched.
TEST(KeeperDrivers, WhereTheMixerRestsAndWhoTellsOfALoss) {
  struct Case {
    const char* driver;
    bool rests, reports;
  };
  const Case cases[] = {
      {"pulseaudio", true, true}, {"alsa", false, true},  {"pipewire", false, false},
      {"disk", true, false},      {"dummy", true, false}, {"sndio", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioKeeper::may_rest_on(c.driver), c.rests) << c.driver;
    EXPECT_EQ(AudioKeeper::reports_losses(c.driver), c.reports) << c.driver;
  }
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
      close_audio, QUICK, starter());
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

// While nothing sounds the mixing thread makes one buffer a rest, where it would make twenty; a
// tone asked for wakes it and sounds in the first buffer it makes, and once the tone is over the
// thread waits again.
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
      QUICK, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  std::this_thread::sleep_for(100ms);
  const int resting = buffers.mixed;
  std::this_thread::sleep_for(300ms);
  // A free-running thread mixes a buffer every 23 ms; a resting one one a rest (2 s).
  EXPECT_LE(buffers.mixed - resting, 1) << "buffers mixed while nothing sounds";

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

// Tones asked for while an output the game had is missing start attempts of their own, at most
// one a `retry`: here deep in the back-off, where the keeper's own next attempt is seconds away.
TEST_F(Keeper, TonesWhileTheOutputIsMissingStartAttempts) {
  AudioKeeper keeper(opener(), closer(), {.retry = 5ms, .steady = 0ms, .most = 1h}, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  failures_left = 1'000'000;
  testing::internal::CaptureStderr();
  keeper.lost();
  // Attempts 5, 10, 20, ... ms apart: by the tenth the next one waits 2.5 s.
  ASSERT_TRUE(eventually([&] { return attempts >= 11; }));
  const int before = attempts;
  for (int i = 0; i < 100; ++i) {
    keeper.play(true, Tone::DOT);
    std::this_thread::sleep_for(10ms);
  }
  testing::internal::GetCapturedStderr();
  // About one attempt per tone; without the tones, at most one in that second.
  EXPECT_GE(attempts - before, 20) << "tones did not start attempts";
  EXPECT_EQ(started, 0) << "a tone asked for while the output was missing is not kept";
}

// The id SDL gave the mixer's output, the one device open.
SDL_AudioDeviceID playing_device() {
  for (SDL_AudioDeviceID id = 1; id < 32; ++id) {
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  }
  return 0;
}

// An output whose buffers stop coming is lost, though SDL says nothing (its pipewire driver when
// the server goes, any driver whose server hangs): one line, closed, opened again, and its tones
// play.
TEST_F(Keeper, AnOutputWhoseBuffersStopIsTakenForLost) {
  {
    // Rests longer than the watch's bound, as in the game: still no loss.
    AudioKeeper keeper(opener(), closer(), {.retry = 1ms, .rest = 400ms, .stall = 100ms},
                       starter());
    ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
    std::this_thread::sleep_for(900ms);
    EXPECT_EQ(closes, 0) << "an output resting longer than the watch's bound was taken for lost";
  }
  closes = 0;
  attempts = 0;
  AudioKeeper keeper(opener(), closer(), {.retry = 1ms, .rest = 20ms, .stall = 200ms}, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(closes, 0) << "an output resting between tones was taken for lost";
  const SDL_AudioDeviceID device = playing_device();
  ASSERT_NE(device, 0u);
  testing::internal::CaptureStderr();
  SDL_PauseAudioDevice(device, 1);  // SDL's thread goes on, but calls the mixer no more
  ASSERT_TRUE(eventually([&] { return attempts >= 2 && keeper.is_open(); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gluttle: the sound output went away; the game plays on silently and opens it again "
            "when it can\n");
  EXPECT_EQ(closes, 1);
  keeper.play(true, Tone::DOT);
  EXPECT_TRUE(eventually([&] { return started == 1; }));
}

// Letting go never waits longer than its bound, whatever holds the keeper's thread: here an
// attempt to open that does not end, as with a sound server that was stopped (SIGSTOP). The
// thread is left behind, and ends by itself once the attempt does.
TEST_F(Keeper, LettingGoLeavesAHeldThreadBehind) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  AudioKeeper keeper(
      [&] {
        entered.set_value();
        released.wait();
        return false;
      },
      close_audio, QUICK, starter());
  entered.get_future().wait();
  EXPECT_FALSE(keeper.let_go(20ms)) << "let go while an attempt still held its thread";
  release.set_value();
  EXPECT_TRUE(eventually([&] { return keeper.let_go(0ms); })) << "the thread never ended";
}

// With a healthy output, letting go closes it and ends the thread.
TEST_F(Keeper, LettingGoClosesTheOutput) {
  AudioKeeper keeper(opener(), closer(), QUICK, starter());
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_TRUE(keeper.let_go(10s));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(keeper.is_open());
}

}  // namespace
