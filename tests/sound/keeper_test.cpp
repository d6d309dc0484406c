#include "sound/keeper.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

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
// sound server that is not there yet does.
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

  std::atomic<int> attempts{0};
  std::atomic<int> failures_left{0};
  std::atomic<int> closes{0};
};

// Tones ask for nothing until the output opens; it is tried again until it does, and from then
// on the tones play, as the player's setting says.
TEST_F(Keeper, AnOutputMissingAtStartIsTriedAgainUntilItOpens) {
  failures_left = 2;
  AudioKeeper keeper(opener(), closer(), 1ms);
  EXPECT_FALSE(keeper.is_open());
  keeper.play(true, Tone::DOT);
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(Mix_Playing(-1), 0) << "a tone asked for while silent is not kept for later";
  keeper.play(false, Tone::DOT);
  EXPECT_EQ(Mix_Playing(-1), 0) << "sound turned off in the menu";
  keeper.play(true, Tone::DOT);
  keeper.play(true, Tone::HURT);
  EXPECT_EQ(Mix_Playing(-1), 2);
}

// A lost output costs one line on stderr however often the loss is told and however many
// attempts fail; it is closed once, opened again, and the same tones play.
TEST_F(Keeper, ALostOutputIsReopenedWithOneLineOnStderr) {
  AudioKeeper keeper(opener(), closer(), 1ms);
  ASSERT_TRUE(keeper.is_open());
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
  EXPECT_EQ(Mix_Playing(-1), 1);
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
      close_audio, 1ms);
  ASSERT_TRUE(keeper.is_open());
  keeper.lost();
  entered.get_future().wait();   // the second attempt holds the device
  keeper.play(true, Tone::DOT);  // the mixer is closed: nothing may reach it
  EXPECT_FALSE(keeper.is_open());
  release.set_value();
  ASSERT_TRUE(eventually([&] { return keeper.is_open(); }));
  EXPECT_EQ(Mix_Playing(-1), 0) << "a tone asked for while the output was away is not kept";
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
