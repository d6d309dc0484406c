#include "scores/table_store.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "report/report.hpp"
#include "scores/rename_aside.hpp"

namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The game writes a few hundred bytes at most, and never more than HIGHSCORE_TABLE_MAX_BYTES; a
// file far larger is none of its tables, and is not worth reading or rendering names from.
constexpr std::size_t LARGEST_TABLE_FILE = std::size_t{64} * 1024;
static_assert(HIGHSCORE_TABLE_MAX_BYTES <= LARGEST_TABLE_FILE,
              "a full table of the longest names must still be read back");

// How much of the file one read asks for.
constexpr std::size_t READ_CHUNK = 4096;

// The permission bits of a mode, which a rewritten table keeps.
constexpr mode_t PERMISSION_BITS = 0777;

// What a new file asks for, before the umask (or the folder's default ACL) takes its part.
constexpr mode_t NEW_FILE_MODE = 0666;

// A writer's temporary file: TEMPORARY_PREFIX, TEMPORARY_MIDDLE_LENGTH letters or digits, then
// TEMPORARY_SUFFIX. Hidden, and named as no one else would name a file, because a write that
// dies before its rename leaves it behind and the next write removes it: a player's own copy
// ("highscores.json.2024", "highscores.json.bak1") is never mistaken for one.
constexpr std::string_view TEMPORARY_PREFIX = ".highscores.json.gluttle-";
constexpr std::size_t TEMPORARY_MIDDLE_LENGTH = 6;
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
constexpr std::string_view LETTERS_AND_DIGITS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// How many names create_temporary tries before giving up: with 62^6 of them, running out means
// something other than chance is taking them.
constexpr int CREATE_ATTEMPTS = 100;

// A table the game cannot read is moved aside before a new one takes its name: SCORE_FILE, this,
// the local date and time, and "-2", "-3" and on when that name is taken.
constexpr std::string_view UNREADABLE_INFIX = ".unreadable-";
constexpr int KEEP_ASIDE_ATTEMPTS = 1000;

// Whatever mode a table had or was made with, its owner can read it and write it again: a table
// the game cannot read would be moved aside at every save, and the menu would never list it.
constexpr mode_t OWNER_READ_WRITE = S_IRUSR | S_IWUSR;

HighScoreCache::Identity identity_of(const struct stat& info) {
  constexpr std::int64_t NS = 1'000'000'000;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * NS + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * NS + info.st_ctim.tv_nsec};
}

// Missing, unreadable and not-a-regular-file all give no bytes: to the game they are the same
// thing, a table it cannot use. The identity is that of the regular file the bytes came from or
// that was turned away, so that a cache knows when to look again.
struct FileRead {
  std::optional<std::string> bytes;
  std::optional<HighScoreCache::Identity> identity;
};

FileRead read_table_file(const fs::path& path) {
  FileRead read;
  struct stat info {};
  // O_NONBLOCK so that a FIFO of that name cannot hang the game before it is turned away.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      read.identity = identity_of(info);
    }
    return read;
  }
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return read;
  read.identity = identity_of(info);
  if (static_cast<std::uint64_t>(info.st_size) > LARGEST_TABLE_FILE) return read;
  std::string bytes;
  std::array<char, READ_CHUNK> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
    if (count > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(count));
      if (bytes.size() > LARGEST_TABLE_FILE) return read;  // grew while being read
    } else if (count == 0) {
      read.bytes = std::move(bytes);
      return read;
    } else if (errno != EINTR) {
      return read;
    }
  }
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

// Games sharing a folder take turns at entering a result: each one reads, adds, writes and
// renames while holding this lock, so none renames its table over a result it has not read.
// The lock is on the folder, which the rename does not replace. Without the lock nothing is
// written: a writer that went ahead could be overtaken by the holder's older table.
class FolderLock {
 public:
  // How often a busy lock is tried again.
  static constexpr auto RETRY_AFTER = std::chrono::milliseconds(2);

  FolderLock(const fs::path& dir, std::chrono::milliseconds wait)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) {
      error_ = errno;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) {
        error_ = errno;
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        error_ = EWOULDBLOCK;
        return;
      }
      std::this_thread::sleep_for(RETRY_AFTER);
    }
  }
  // Closing the folder lets go of the lock.

  // 0 when the lock is held; EWOULDBLOCK when another holder kept it past the wait.
  int error() const { return error_; }
  int folder() const { return fd_.get(); }

 private:
  FileDescriptor fd_;
  int error_ = 0;
};

// A fresh file next to the table, named as mkstemp would but with the game's own prefix and
// suffix, and made with NEW_FILE_MODE so that the umask (or the folder's default ACL) gives it
// the permissions of any new file there.
int create_temporary(const fs::path& dir, std::string& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
    std::string name(TEMPORARY_PREFIX);
    for (std::size_t k = 0; k < TEMPORARY_MIDDLE_LENGTH; ++k) {
      name += LETTERS_AND_DIGITS[random() % LETTERS_AND_DIGITS.size()];
    }
    name += TEMPORARY_SUFFIX;
    temporary = (dir / name).string();
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(TEMPORARY_PREFIX) || !name.ends_with(TEMPORARY_SUFFIX)) return false;
  const std::string_view middle = name.substr(
      TEMPORARY_PREFIX.size(), name.size() - TEMPORARY_PREFIX.size() - TEMPORARY_SUFFIX.size());
  return middle.size() == TEMPORARY_MIDDLE_LENGTH &&
         middle.find_first_not_of(LETTERS_AND_DIGITS) == std::string_view::npos;
}

// Under the lock no other game is writing, so a temporary file found then was left by a writer
// that died between creating and renaming it. Best effort: what stays is removed next time.
void remove_stale_temporaries(int folder) {
  const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return;
  }
  while (const dirent* item = ::readdir(listing)) {
    if (!is_temporary_name(item->d_name)) continue;
    struct stat info {};
    if (::fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      ::unlinkat(folder, item->d_name, 0);
    }
  }
  ::closedir(listing);
}

// The folder in full, since the game is given its working folder as "." and a player must be
// able to tell which table a line speaks of; then the separator to put before a name in it.
// Allocates nothing, for report_not_stored.
struct FullFolder {
  explicit FullFolder(const fs::path& dir) {
    path = ::realpath(dir.empty() ? "." : dir.c_str(), buffer.data()) != nullptr ? buffer.data()
                                                                                 : dir.c_str();
    separator = *path == '\0' || std::strcmp(path, "/") == 0 ? "" : "/";
  }
  std::array<char, PATH_MAX> buffer{};
  const char* path;
  const char* separator;
};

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
  if (::localtime_r(&now, &local) == nullptr ||
      std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local) == 0) {
    return std::to_string(now);
  }
  return text.data();
}

// Moves what stands at the table's name to a name of its own beside it, never over another file
// (one kept earlier, or the player's). Returns the errno of the failure, 0 with `kept` set.
int keep_aside(const fs::path& dir, std::string& kept) {
  const std::string target = (dir / SCORE_FILE).string();
  const std::string stem = target + std::string(UNREADABLE_INFIX) + local_time_stamp();
  for (int attempt = 1; attempt <= KEEP_ASIDE_ATTEMPTS; ++attempt) {
    kept = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    if (rename_no_replace(target, kept) == 0) {
      return 0;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing: under the lock no other game makes
    // these names, so a look first does the same.
    struct stat taken {};
    if (::lstat(kept.c_str(), &taken) == 0) continue;
    return ::rename(target.c_str(), kept.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

void report_kept_aside(const fs::path& dir, const std::string& kept) {
  const FullFolder folder(dir);
  const std::string kept_name = fs::path(kept).filename().string();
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
int replace_file(const fs::path& dir, int folder, const std::string& bytes, bool keep_old) {
  const std::string target = (dir / SCORE_FILE).string();
  struct stat old {};
  const bool had_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temporary;
  const int fd = create_temporary(dir, temporary);
  if (fd < 0) return errno;
  // Unchecked: where the file system keeps no permissions (FAT), the table still gets stored.
  struct stat made {};
  if (::fstat(fd, &made) == 0) {
    const mode_t mode =
        ((had_file ? old.st_mode : made.st_mode) & PERMISSION_BITS) | OWNER_READ_WRITE;
    if ((made.st_mode & PERMISSION_BITS) != mode) ::fchmod(fd, mode);
  }
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && keep_old) {
    std::string kept;
    error = keep_aside(dir, kept);
    if (error == 0) {
      report_kept_aside(dir, kept);
    } else if (error == ENOENT) {
      error = 0;  // gone meanwhile: nothing left to keep
    }
  }
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  ::fsync(folder);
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
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
  const FileRead read = read_table_file(path);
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

std::vector<HighScoreEntry> load_highscores(const fs::path& dir) {
  try {
    const FileRead read = read_table_file(dir / SCORE_FILE);
    if (!read.bytes) return {};
    return parse_highscores(*read.bytes);
  } catch (const std::exception&) {
    return {};
  }
}

bool save_highscore(const fs::path& dir, std::string_view name, std::int64_t score,
                    std::chrono::milliseconds lock_wait) {
  try {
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
    const int error = replace_file(dir, lock.folder(), format_highscores(table), before.unreadable);
    if (error == 0) {
      remove_stale_temporaries(lock.folder());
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
    struct stat info {};
    std::optional<Identity> current;
    if (::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) current = identity_of(info);
    if (trusted_ && same_dir && current == identity_) return table_;

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    ++reads_;
    FileRead read = read_table_file(path_);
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
