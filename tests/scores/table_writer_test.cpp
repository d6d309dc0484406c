#include "scores/table_writer.hpp"

#include <gtest/gtest.h>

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
