#include "scores/table_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "scores/table_store.hpp"
#include "support.hpp"

// Results handed over one after another end up in the table exactly as if the frame had entered
// them itself, each in turn; and all of them are in the file once the writer is gone, however
// soon that is.
TEST(TableWriter, EntersEveryResultAsTheFrameWouldInTheOrderGiven) {
  const std::vector<std::pair<std::string, std::int64_t>> results = {
      {"ada", 120}, {"Zo\u00eb", 560}, {"bob", 120}, {"eve", 0}, {"max", 900}, {"ida", 130}};
  const ScratchDir in_turn;
  for (const auto& [name, score] : results) save_highscore(in_turn.path, name, score);

  const ScratchDir handed_over;
  {
    TableWriter writer(handed_over.path);
    for (const auto& [name, score] : results) writer.enter(name, score);
  }
  const std::vector<HighScoreEntry> table = load_highscores(handed_over.path);
  EXPECT_EQ(table.size(), HIGHSCORE_PLACES);
  EXPECT_EQ(table, load_highscores(in_turn.path));
}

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
