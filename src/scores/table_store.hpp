#pragma once

// The best results, kept between runs in one small JSON file (its text is scores/table_format's).
// A file that cannot be read shows as an empty table and is kept aside when the next result is
// stored; a file that cannot be written only costs the new result.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "scores/table_format.hpp"

constexpr const char* SCORE_FILE = "highscores.json";

// The table in `dir`'s highscores.json, as parse_highscores reads it; empty when there is no
// usable file.
std::vector<HighScoreEntry> load_highscores(const std::filesystem::path& dir);

// How long a writer waits for another game that holds the table's lock. That game's write takes
// milliseconds, a few hundred on a slow disk, so a lock held for a minute belongs to a game that
// is stopped or hung. Nobody watches the wait (a closed game's window is already gone), and a
// minute still ends well inside the 90 s that systemd gives a session's processes to stop at
// log-out or shut-down, so the line saying what was lost is written before the game is killed.
constexpr std::chrono::milliseconds TABLE_LOCK_WAIT = std::chrono::seconds(60);

// Enters one result as enter_highscore does and writes the table back; returns false (and the
// game goes on) when the file could not be written, after one "gluttle: " line on stderr. Games
// sharing the folder take turns, so each one's result lands; a game that holds the turn past
// `lock_wait` costs this result, never one already stored. A file of that name that the game
// cannot read as a table is moved aside under a name of its own, with one line naming both.
bool save_highscore(const std::filesystem::path& dir, std::string_view name, std::int64_t score,
                    std::chrono::milliseconds lock_wait = TABLE_LOCK_WAIT);

// The table for a screen drawn sixty times a second: the file is read and parsed again only when
// it may have changed (another file, another size, other time stamps), so a change still shows
// at the next call while an unchanged file, however large or deeply nested, costs one stat.
// A file changed within `settle` of a read is read again at every call until it is older: a
// second change within the file system's time stamp granularity keeps the stamps it had.
class HighScoreCache {
 public:
  // As coarse as the coarsest time stamps in common use (FAT keeps two seconds).
  static constexpr std::chrono::seconds DEFAULT_SETTLE{2};

  explicit HighScoreCache(std::chrono::nanoseconds settle = DEFAULT_SETTLE) : settle_(settle) {}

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
  std::filesystem::path path_;  // the table's, in dir_
  std::optional<Identity> identity_;
  std::vector<HighScoreEntry> table_;
  std::size_t reads_ = 0;
};
