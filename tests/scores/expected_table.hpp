#pragma once

// The table after one more result, as the game promises to keep it, worked out apart from
// enter_highscore so that the tests can hold the two against each other.

#include <algorithm>
#include <vector>

#include "scores/table_format.hpp"

inline std::vector<HighScoreEntry> entered(std::vector<HighScoreEntry> table,
                                           const HighScoreEntry& entry) {
  table.push_back(entry);
  std::stable_sort(table.begin(), table.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  if (table.size() > HIGHSCORE_PLACES) table.resize(HIGHSCORE_PLACES);
  return table;
}
