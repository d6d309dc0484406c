#pragma once

// The best results, kept between runs in one small JSON file. A file that cannot be read only
// costs the old table; a file that cannot be written only costs the new result.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct HighScoreEntry {
  std::string name;
  std::int64_t score = 0;
  friend bool operator==(const HighScoreEntry&, const HighScoreEntry&) = default;
};

constexpr const char* SCORE_FILE = "highscores.json";
constexpr std::size_t HIGHSCORE_PLACES = 5;

// The table in `dir`'s highscores.json, in the file's order; empty when there is no usable file.
// Entries that are not a string name with a whole score from 0 to INT64_MAX are left out.
std::vector<HighScoreEntry> load_highscores(const std::filesystem::path& dir);

// Enters one result under the upper-cased name; returns false (and the game goes on) when the
// file could not be written, after one "gluttle: " line on stderr. A negative score counts as 0.
bool save_highscore(const std::filesystem::path& dir, std::string_view name, std::int64_t score);

// The table as save_highscore writes it: one line of printable ASCII, no line end.
std::string format_highscores(const std::vector<HighScoreEntry>& table);
