#pragma once

// What the table's two test files share: readable entries and rows in failure messages.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "scores/table_format.hpp"

inline void PrintTo(const HighScoreEntry& entry, std::ostream* out) {
  *out << testing::PrintToString(entry.name) << " " << entry.score;
}

using Table = std::vector<HighScoreEntry>;

// Unnamed, as the rows of each test file are: gtest finds a row's PrintTo in the row's namespace.
namespace {

// A row's label names the test, so a failure points at its row.
template <typename Row>
std::string label_of(const testing::TestParamInfo<Row>& info) {
  return info.param.label;
}

// And names it in failure messages, where gtest would dump the row's bytes.
template <typename Row>
requires requires(const Row& row) { row.label; }
void PrintTo(const Row& row, std::ostream* out) { *out << row.label; }

inline std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace
