#include "scores/table_store.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "report/report.hpp"
#include "scores/rename_aside.hpp"
#include "scores/table_files.hpp"

namespace {

namespace fs = std::filesystem;
using table_files::FileRead;
using table_files::FolderLock;
using table_files::FullFolder;

// A writer's temporary file: TEMPORARY_PREFIX, TEMPORARY_MIDDLE_LENGTH letters or digits, then
// TEMPORARY_SUFFIX. Hidden, and named as no one else would name a file, because a write that
// dies before its rename leaves it behind and the next write removes it: a player's own copy
// ("highscores.json.2024", "highscores.json.bak1") is never mistaken for one.
constexpr std::string_view TEMPORARY_PREFIX = ".highscores.json.gluttle-";
constexpr std::size_t TEMPORARY_MIDDLE_LENGTH = 6;
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
constexpr std::string_view LETTERS_AND_DIGITS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A table the game cannot read is moved aside before a new one takes its name: SCORE_FILE, this,
// the local date and time, and "-2", "-3" and on when that name is taken.
constexpr std::string_view UNREADABLE_INFIX = ".unreadable-";
constexpr int KEEP_ASIDE_ATTEMPTS = 1000;

// A name as UTF-8 (what it already is on Linux), for the lines on stderr.
std::string utf8_name(const fs::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

// Also called after an exception, so it allocates nothing: that could throw again.
void report_not_stored(const fs::path& dir, const char* reason) {
  const FullFolder folder(dir);
  report("could not store the high score in %s%s%s: %s", folder.path, folder.separator, SCORE_FILE,
         reason);
}

// "20241231-235959": when the player can tell one kept table from another.
std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::array<char, 32> text{};
  if (!table_files::local_time(now, local) ||
      std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local) == 0) {
    return std::to_string(now);
  }
  return text.data();
}

// Moves what stands at the table's name to a name of its own beside it, never over another file
// (one kept earlier, or the player's). Returns the errno of the failure, 0 with `kept` set.
int keep_aside(const fs::path& dir, fs::path& kept) {
  const fs::path target = dir / SCORE_FILE;
  const std::string stem =
      std::string(SCORE_FILE) + std::string(UNREADABLE_INFIX) + local_time_stamp();
  for (int attempt = 1; attempt <= KEEP_ASIDE_ATTEMPTS; ++attempt) {
    kept = dir / (attempt == 1 ? stem : stem + "-" + std::to_string(attempt));
    if (rename_no_replace(target, kept) == 0) {
      return 0;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing: under the lock no other game makes
    // these names, so a look first does the same.
    if (table_files::standing_at(kept) != table_files::Standing::nothing) continue;
    return table_files::rename_plain(target, kept);
  }
  return EEXIST;
}

void report_kept_aside(const fs::path& dir, const fs::path& kept) {
  const FullFolder folder(dir);
  const std::string kept_name = utf8_name(kept.filename());
  report(
      "%s%s%s could not be read as a high-score table; it is kept as %s%s%s, and a new table "
      "starts",
      folder.path, folder.separator, SCORE_FILE, folder.path, folder.separator, kept_name.c_str());
}

// Readers see the old table or the new one, never half a file: the bytes go to a temporary
// file next to the table, which is renamed over it once it is safely on disk; the new name
// becomes durable once the folder reaches the disk too (a failure there is not worth reporting:
// the table is in place either way). An old table the game could not read is moved aside first
// (`keep_old`), so that the player still has its bytes. The old file's permissions carry over,
// plus its owner's reading and writing. Returns the errno of the step that failed, 0 on success.
int replace_file(const fs::path& dir, const FolderLock& lock, const std::string& bytes,
                 bool keep_old) {
  const fs::path target = dir / SCORE_FILE;
  fs::path temporary;
  int error = table_files::write_temporary(dir, target, bytes, temporary);
  if (error != 0) return error;
  if (keep_old) {
    fs::path kept;
    error = keep_aside(dir, kept);
    if (error == 0) {
      report_kept_aside(dir, kept);
    } else if (error == ENOENT) {
      error = 0;  // gone meanwhile: nothing left to keep
    }
  }
  if (error == 0) error = table_files::replace(temporary, target);
  if (error != 0) {
    table_files::remove_file(temporary);
    return error;
  }
  lock.sync_folder();
  return 0;
}

// What stands at the table's name for a writer: nothing, a table, a folder (which no rename
// replaces, so the write fails and says so), or something the game cannot read as a table.
struct TableBefore {
  std::vector<HighScoreEntry> table;
  bool unreadable = false;
};

TableBefore table_before_write(const fs::path& dir) {
  const fs::path path = dir / SCORE_FILE;
  if (table_files::standing_at(path) != table_files::Standing::other) return {};
  const FileRead read = table_files::read_table_file(path);
  std::optional<std::vector<HighScoreEntry>> table;
  if (read.bytes) table = read_highscores(*read.bytes);
  if (!table) return {{}, true};
  return {std::move(*table), false};
}

std::string lock_wait_reason(std::chrono::milliseconds wait) {
  return "another game kept the table locked for " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
         " s, so the result was not stored";
}

}  // namespace

std::string table_files::temporary_name() {
  std::random_device random;
  std::string name(TEMPORARY_PREFIX);
  for (std::size_t k = 0; k < TEMPORARY_MIDDLE_LENGTH; ++k) {
    name += LETTERS_AND_DIGITS[random() % LETTERS_AND_DIGITS.size()];
  }
  name += TEMPORARY_SUFFIX;
  return name;
}

bool table_files::is_temporary_name(std::string_view name) {
  if (!name.starts_with(TEMPORARY_PREFIX) || !name.ends_with(TEMPORARY_SUFFIX)) return false;
  const std::string_view middle = name.substr(
      TEMPORARY_PREFIX.size(), name.size() - TEMPORARY_PREFIX.size() - TEMPORARY_SUFFIX.size());
  return middle.size() == TEMPORARY_MIDDLE_LENGTH &&
         middle.find_first_not_of(LETTERS_AND_DIGITS) == std::string_view::npos;
}

std::vector<HighScoreEntry> load_highscores(const fs::path& dir) {
  try {
    const FileRead read = table_files::read_table_file(dir / SCORE_FILE);
    if (!read.bytes) return {};
    return parse_highscores(*read.bytes);
  } catch (const std::exception&) {
    return {};
  }
}

bool save_highscore(const fs::path& dir, std::string_view name, std::int64_t score,
                    std::chrono::milliseconds lock_wait) {
  try {
    // Without the lock nothing is written: a writer that went ahead could be overtaken by the
    // holder's older table.
    const FolderLock lock(dir, lock_wait);
    if (lock.error() == EWOULDBLOCK) {
      report_not_stored(dir, lock_wait_reason(lock_wait).c_str());
      return false;
    }
    if (lock.error() != 0) {
      report_not_stored(dir, std::strerror(lock.error()));
      return false;
    }
    const TableBefore before = table_before_write(dir);
    const std::vector<HighScoreEntry> table = enter_highscore(before.table, name, score);
    const int error = replace_file(dir, lock, format_highscores(table), before.unreadable);
    if (error == 0) {
      lock.remove_stale_temporaries();
      return true;
    }
    report_not_stored(dir, std::strerror(error));
  } catch (const std::exception& e) {
    report_not_stored(dir, e.what());
  }
  return false;
}

const std::vector<HighScoreEntry>& HighScoreCache::table(const fs::path& dir) {
  try {
    // Asked every frame the menu shows: the path is joined only when the folder changes.
    const bool same_dir = dir.native() == dir_.native();
    if (!same_dir || path_.empty()) path_ = dir / SCORE_FILE;
    const std::optional<Identity> current = table_files::regular_file_identity(path_);
    if (trusted_ && same_dir && current == identity_) return table_;

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    ++reads_;
    FileRead read = table_files::read_table_file(path_);
    table_ = read.bytes ? parse_highscores(*read.bytes) : std::vector<HighScoreEntry>{};
    dir_ = dir;
    identity_ = read.identity;
    trusted_ = !identity_ || std::chrono::nanoseconds(identity_->changed_ns) < now - settle_;
  } catch (const std::exception&) {
    table_.clear();
    trusted_ = false;
  }
  return table_;
}
