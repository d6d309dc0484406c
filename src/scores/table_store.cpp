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
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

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

// A writer's temporary file is named after the table: SCORE_FILE, this separator, then
// TEMPORARY_SUFFIX_LENGTH letters or digits, at least one a digit (see is_temporary_name).
constexpr std::string_view TEMPORARY_SEPARATOR = ".";
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr std::string_view DIGITS = "0123456789";
constexpr std::string_view LETTERS_AND_DIGITS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// How many names create_temporary tries before giving up: with 62^5 * 10 of them, running out
// means something other than chance is taking them.
constexpr int CREATE_ATTEMPTS = 100;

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
// The lock is on the folder, which the rename does not replace. A holder that never lets go
// (a stopped process) is waited for a while, then the result is written without the lock: that
// risks what taking turns prevents, where giving up would lose the result for certain.
class FolderLock {
 public:
  // How long a held lock is waited for before the result is written without it.
  static constexpr auto GIVE_UP_AFTER = std::chrono::seconds(10);
  // How often a busy lock is tried again.
  static constexpr auto RETRY_AFTER = std::chrono::milliseconds(2);

  explicit FolderLock(const fs::path& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
    for (;;) {
      if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      // Anything but a busy lock (a file system without locks) means going on without it.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(RETRY_AFTER);
    }
  }
  // Closing the folder lets go of the lock.

  bool held() const { return held_; }
  int folder() const { return fd_.get(); }

 private:
  FileDescriptor fd_;
  bool held_ = false;
};

bool is_digit(char c) { return DIGITS.find(c) != std::string_view::npos; }

bool is_letter_or_digit(char c) { return LETTERS_AND_DIGITS.find(c) != std::string_view::npos; }

// A fresh file next to the table, named as mkstemp would but always with a digit (see
// is_temporary_name), and made with NEW_FILE_MODE so that the umask (or the folder's default
// ACL) gives it the permissions of any new file there.
int create_temporary(const std::string& target, std::string& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
    temporary = target;
    temporary += TEMPORARY_SEPARATOR;
    // Letters or digits, then the digit that marks the name as a writer's.
    for (std::size_t k = 0; k + 1 < TEMPORARY_SUFFIX_LENGTH; ++k) {
      temporary += LETTERS_AND_DIGITS[random() % LETTERS_AND_DIGITS.size()];
    }
    temporary += DIGITS[random() % DIGITS.size()];
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// SCORE_FILE, the separator and TEMPORARY_SUFFIX_LENGTH letters or digits, at least one a
// digit: a temporary file of a writer. Without a digit the letters may be a word someone chose
// for a copy of the table ("highscores.json.backup"), which is not the game's to remove.
bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(SCORE_FILE)) return false;
  name.remove_prefix(std::string_view(SCORE_FILE).size());
  if (!name.starts_with(TEMPORARY_SEPARATOR)) return false;
  const std::string_view suffix = name.substr(TEMPORARY_SEPARATOR.size());
  return suffix.size() == TEMPORARY_SUFFIX_LENGTH &&
         std::all_of(suffix.begin(), suffix.end(), is_letter_or_digit) &&
         std::any_of(suffix.begin(), suffix.end(), is_digit);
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

// Readers see the old table or the new one, never half a file: the bytes go to a temporary
// file next to the table, which is renamed over it once it is safely on disk; the new name
// becomes durable once the folder reaches the disk too (a failure there is not worth reporting:
// the table is in place either way). The old file's permissions carry over. Returns the errno
// of the step that failed, 0 on success.
int replace_file(const fs::path& dir, int folder, const std::string& bytes) {
  const std::string target = (dir / SCORE_FILE).string();
  struct stat old {};
  const bool had_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return errno;
  // Only the permissions a new file got instead, so unchecked.
  if (had_file) ::fchmod(fd, old.st_mode & PERMISSION_BITS);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  if (folder >= 0) ::fsync(folder);
  return 0;
}

// Names the folder in full, since the game is given its working folder as "." and a player must
// be able to tell which table it was. Also called after an exception, so it allocates nothing:
// that could throw again.
void report_not_stored(const fs::path& dir, const char* reason) {
  std::array<char, PATH_MAX> full{};
  const char* folder = ::realpath(dir.empty() ? "." : dir.c_str(), full.data()) != nullptr
                           ? full.data()
                           : dir.c_str();
  std::fprintf(stderr, "gluttle: could not store the high score in %s%s%s: %s\n", folder,
               *folder == '\0' || std::strcmp(folder, "/") == 0 ? "" : "/", SCORE_FILE, reason);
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

bool save_highscore(const fs::path& dir, std::string_view name, std::int64_t score) {
  try {
    const FolderLock lock(dir);
    const std::vector<HighScoreEntry> table = enter_highscore(load_highscores(dir), name, score);
    const int error = replace_file(dir, lock.folder(), format_highscores(table));
    if (error == 0) {
      if (lock.held()) remove_stale_temporaries(lock.folder());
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
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const fs::path path = dir / SCORE_FILE;
    struct stat info {};
    std::optional<Identity> current;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) current = identity_of(info);
    if (trusted_ && dir == dir_ && current == identity_) return table_;

    ++reads_;
    FileRead read = read_table_file(path);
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
