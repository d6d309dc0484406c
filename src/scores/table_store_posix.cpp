// The store's file calls on POSIX: Linux, and the page through emscripten's POSIX layer.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "scores/table_files.hpp"

namespace fs = std::filesystem;

namespace {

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

static_assert(sizeof(table_files::FullFolder::buffer) >= PATH_MAX, "realpath fills PATH_MAX");

// How much of the file one read asks for.
constexpr std::size_t READ_CHUNK = 4096;

// The permission bits of a mode, which a rewritten table keeps.
constexpr mode_t PERMISSION_BITS = 0777;

// What a new file asks for, before the umask (or the folder's default ACL) takes its part.
constexpr mode_t NEW_FILE_MODE = 0666;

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

// A fresh file next to the table, named as mkstemp would but with the game's own prefix and
// suffix, and made with NEW_FILE_MODE so that the umask (or the folder's default ACL) gives it
// the permissions of any new file there.
int create_temporary(const fs::path& dir, fs::path& temporary) {
  for (int attempt = 0; attempt < table_files::CREATE_ATTEMPTS; ++attempt) {
    temporary = dir / table_files::temporary_name();
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

}  // namespace

// The lock is a flock on the folder, held open for the whole turn.
struct table_files::FolderLock::Held {
  explicit Held(const fs::path& dir)
      : fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  FileDescriptor fd;
};

table_files::FolderLock::FolderLock(const fs::path& dir, std::chrono::milliseconds wait)
    : held_(std::make_unique<Held>(dir)) {
  // How often a busy lock is tried again.
  constexpr auto RETRY_AFTER = std::chrono::milliseconds(2);
  if (held_->fd.get() < 0) {
    error_ = errno;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(held_->fd.get(), LOCK_EX | LOCK_NB) == 0) return;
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
table_files::FolderLock::~FolderLock() = default;

void table_files::FolderLock::remove_stale_temporaries() const {
  const int folder = held_->fd.get();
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

// The rename reaches the disk with the folder.
void table_files::FolderLock::sync_folder() const { ::fsync(held_->fd.get()); }

table_files::FileRead table_files::read_table_file(const fs::path& path) {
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

std::optional<HighScoreCache::Identity> table_files::regular_file_identity(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return identity_of(info);
  return std::nullopt;
}

table_files::Standing table_files::standing_at(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Standing::nothing;
  return S_ISDIR(info.st_mode) ? Standing::folder : Standing::other;
}

int table_files::write_temporary(const fs::path& dir, const fs::path& target,
                                 const std::string& bytes, fs::path& temporary) {
  struct stat old {};
  const bool had_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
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
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

int table_files::replace(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void table_files::remove_file(const fs::path& path) { ::unlink(path.c_str()); }

int table_files::rename_plain(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool table_files::local_time(std::time_t when, std::tm& local) {
  return ::localtime_r(&when, &local) != nullptr;
}

table_files::FullFolder::FullFolder(const fs::path& dir) {
  path = ::realpath(dir.empty() ? "." : dir.c_str(), buffer.data()) != nullptr ? buffer.data()
                                                                               : dir.c_str();
  separator = *path == '\0' || std::strcmp(path, "/") == 0 ? "" : "/";
}
