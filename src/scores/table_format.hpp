#pragma once

// The high-score table as text: what is read from it, how it is written, and how a result is
// entered in it. No file is touched here (scores/table_store does that), so every rule of the
// format can be tried on a string.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HighScoreEntry {
  std::string name;
  std::int64_t score = 0;
  friend bool operator==(const HighScoreEntry&, const HighScoreEntry&) = default;
};

constexpr std::size_t HIGHSCORE_PLACES = 5;

// The longest name a table holds, in code points: far beyond any name typed in the game, and
// short enough that five of them, every code point written as a surrogate pair of escapes,
// still make a table the store's reader takes (HIGHSCORE_TABLE_MAX_BYTES).
constexpr std::size_t HIGHSCORE_NAME_MAX_CODE_POINTS = 1000;

// The most digits a score has: those of INT64_MAX.
constexpr std::size_t SCORE_MAX_DIGITS = [] {
  std::size_t digits = 1;
  for (auto n = std::numeric_limits<std::int64_t>::max(); n >= 10; n /= 10) ++digits;
  return digits;
}();

// The most bytes one code point of a name takes once written: a surrogate pair of \uXXXX escapes.
constexpr std::size_t ESCAPED_CODE_POINT_MAX_BYTES = 12;

// An entry as written, without its name's characters and its score's digits.
constexpr std::string_view HIGHSCORE_ENTRY_FRAME = R"({"name": "", "score": })";

// The longest table format_highscores writes: every place taken, every name at the limit and
// every code point of it escaped as a pair, every score INT64_MAX. Each entry's share of the
// list's "[", "]" and the ", " between entries is two bytes.
constexpr std::size_t HIGHSCORE_TABLE_MAX_BYTES =
    HIGHSCORE_PLACES *
    (HIGHSCORE_ENTRY_FRAME.size() + ESCAPED_CODE_POINT_MAX_BYTES * HIGHSCORE_NAME_MAX_CODE_POINTS +
     SCORE_MAX_DIGITS + 2);

// The table a text holds, in the text's order; nothing when the text is no table at all (not
// UTF-8, not JSON, not a list). Entries that are not a string name of at most
// HIGHSCORE_NAME_MAX_CODE_POINTS with a whole score from 0 to INT64_MAX are left out.
std::optional<std::vector<HighScoreEntry>> read_highscores(std::string_view text);

// read_highscores, with no table read as an empty one.
std::vector<HighScoreEntry> parse_highscores(std::string_view text);

// The table as the game writes it: one line of printable ASCII, no line end.
std::string format_highscores(const std::vector<HighScoreEntry>& table);

// The table with one more result: the name upper-cased and cut to
// HIGHSCORE_NAME_MAX_CODE_POINTS, a negative score counted as 0, best first, at most
// HIGHSCORE_PLACES entries. Among equal scores the one entered earlier keeps the higher place.
std::vector<HighScoreEntry> enter_highscore(std::vector<HighScoreEntry> table,
                                            std::string_view name, std::int64_t score);
