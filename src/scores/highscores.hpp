#pragma once

// The best results, kept between runs in one small JSON file. A file that cannot be read only
// costs the old table; a file that cannot be written only costs the new result.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The longest name a table holds, in code points: far beyond any name typed in the game, and
// short enough that five of them, every code point written as a surrogate pair of escapes,
// still make a file the reader takes.
constexpr std::size_t HIGHSCORE_NAME_MAX_CODE_POINTS = 1000;

// The table in `dir`'s highscores.json, in the file's order; empty when there is no usable file.
// Entries that are not a string name of at most HIGHSCORE_NAME_MAX_CODE_POINTS with a whole
// score from 0 to INT64_MAX are left out.
std::vector<HighScoreEntry> load_highscores(const std::filesystem::path& dir);

// Enters one result under the upper-cased name, cut to HIGHSCORE_NAME_MAX_CODE_POINTS; returns
// false (and the game goes on) when the file could not be written, after one "gluttle: " line
// on stderr. A negative score counts as 0. Games sharing the folder take turns, so each one's
// result lands.
bool save_highscore(const std::filesystem::path& dir, std::string_view name, std::int64_t score);

// The table as save_highscore writes it: one line of printable ASCII, no line end.
std::string format_highscores(const std::vector<HighScoreEntry>& table);

// The table for a screen drawn sixty times a second: the file is read and parsed again only when
// it may have changed (another file, another size, other time stamps), so a change still shows
// at the next call while an unchanged file, however large or deeply nested, costs one stat.
// A file changed within `settle` of a read is read again at every call until it is older: a
// second change within the file system's time stamp granularity keeps the stamps it had.
class HighScoreCache {
 public:
  explicit HighScoreCache(std::chrono::nanoseconds settle = std::chrono::seconds(2))
      : settle_(settle) {}

  const std::vector<HighScoreEntry>& table(const std::filesystem::path& dir);

  // How many times the file was read and parsed.
  std::size_t reads() const { return reads_; }

  // What a stat shows of a file that changed; absent when there is no regular file to read.
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

 private:
  std::chrono::nanoseconds settle_;
  bool trusted_ = false;  // the table matches identity_ as long as the file shows it
  std::filesystem::path dir_;
  std::optional<Identity> identity_;
  std::vector<HighScoreEntry> table_;
  std::size_t reads_ = 0;
};
