// The writer's cases that hold the folder's lock as another Linux game does (flock) or look at
// its thread as /proc shows it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "scores/table_store.hpp"
#include "scores/table_writer.hpp"
#include "support.hpp"

// A process ending without the window's close waits for the result on its way, and only for it:
// one held up by another game's lock is not finished until that game lets go.
TEST(TableWriter, FinishWaitsForTheResultOnItsWay) {
  const ScratchDir dir;
  TableWriter writer(dir.path);
  EXPECT_TRUE(writer.finish(std::chrono::milliseconds(0))) << "nothing handed over yet";

  const int folder = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  writer.enter("ada", 120);
  EXPECT_FALSE(writer.finish(std::chrono::milliseconds(200)));
  EXPECT_EQ(load_highscores(dir.path), std::vector<HighScoreEntry>{});

  ::close(folder);  // lets go of the lock
  // Woken when the result is in, not at the end of its bound: a finish that waited out its
  // bound would hold this test up past its ctest timeout.
  EXPECT_TRUE(writer.finish(std::chrono::hours(1)));
  EXPECT_EQ(load_highscores(dir.path), (std::vector<HighScoreEntry>{{"ADA", 120}}));
}

// The writer's thread is named, so that a profile or /proc tells it from the game's others.
TEST(TableWriter, ItsThreadIsNamed) {
  const ScratchDir dir;
  const TableWriter writer(dir.path);
  EXPECT_TRUE(thread_named("gluttle-table")) << "no thread of this process is named gluttle-table";
}
