#include "lockstep.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "sound/sound.hpp"
#include "support.hpp"

namespace {

// Of each seed, 1 and 2 or 1 to LOCKSTEP_SEEDS. The soak plays longer, and checks that its games
// reach every state with and without the blindness and the shake.
constexpr long FRAMES = 9'000;

class Lockstep : public ::testing::TestWithParam<unsigned> {};

}  // namespace

// The random player's games, with their menus, names, encounters, blindness, shakes, resizes and
// ends, played at 60 Hz and replayed with frames only where the core asks: every change of the
// first run is a frame of the second, at the same millisecond, with the same game and pixels;
// and the second leaves frames out, or it would prove nothing.
TEST_P(Lockstep, FramesWhereTheCoreAsksMissNoChangeOfSixtyASecond) {
  Fonts fonts = open_fonts();
  const Sound silent = make_sound(false);
  const lockstep::Script script = lockstep::play_at_sixty(fonts, silent, GetParam(), FRAMES);
  std::set<std::int64_t> ran;
  EXPECT_EQ(lockstep::play_on_demand(fonts, silent, GetParam(), script, ran), "");
  EXPECT_EQ(lockstep::missed_change(script, ran), "");
  EXPECT_LT(ran.size(), script.frames.size() * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Lockstep, ::testing::ValuesIn(seeds_from_one(2, "LOCKSTEP_SEEDS")));
