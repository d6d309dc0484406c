#pragma once

// The store's file calls (scores/table_store.cpp decides what they are used for): one file per
// platform beside this header, table_store_posix.cpp (Linux, and the page through emscripten's
// POSIX layer) and table_store_win.cpp. Failures are errno values everywhere, so that the store's
// lines read alike on every platform. Paths are std::filesystem paths, which hold the folder's
// name as the platform does (bytes, or UTF-16 on Windows), so a folder named in any script works.

#include <array>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scores/table_store.hpp"

namespace table_files {

// The game writes a few hundred bytes at most, and never more than HIGHSCORE_TABLE_MAX_BYTES; a
// file far larger is none of its tables, and is not worth reading or rendering names from.
constexpr std::size_t LARGEST_TABLE_FILE = std::size_t{64} * 1024;
static_assert(HIGHSCORE_TABLE_MAX_BYTES <= LARGEST_TABLE_FILE,
              "a full table of the longest names must still be read back");

// How many names create_temporary tries before giving up: with 62^6 of them, running out means
// something other than chance is taking them.
constexpr int CREATE_ATTEMPTS = 100;

// Given by table_store.cpp: a fresh name for a writer's temporary file, and whether a name is
// one (a leftover of a writer that died before its rename).
std::string temporary_name();
bool is_temporary_name(std::string_view name);

// Missing, unreadable and not-a-regular-file all give no bytes: to the game they are the same
// thing, a table it cannot use. The identity is that of the regular file the bytes came from or
// that was turned away, so that a cache knows when to look again.
struct FileRead {
  std::optional<std::string> bytes;
  std::optional<HighScoreCache::Identity> identity;
};
FileRead read_table_file(const std::filesystem::path& path);

// What a look at the name shows, following links; absent when no regular file is there.
std::optional<HighScoreCache::Identity> regular_file_identity(const std::filesystem::path& path);

// What stands at a name itself, links not followed.
enum class Standing { nothing, folder, other };
Standing standing_at(const std::filesystem::path& path);

// Games sharing a folder take turns at entering a result: each one reads, adds, writes and
// renames while holding this lock, so none renames its table over a result it has not read.
// The lock belongs to the folder, which the rename does not replace. Let go when destroyed, or
// by the system when the process ends however it ends.
class FolderLock {
 public:
  FolderLock(const std::filesystem::path& dir, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // 0 when the lock is held; EWOULDBLOCK when another holder kept it past the wait.
  int error() const { return error_; }

  // Under the lock no other game is writing, so a temporary file found then was left by a writer
  // that died between creating and renaming it. Best effort: what stays is removed next time.
  void remove_stale_temporaries() const;

  // Makes the renames done in the folder durable, where the rename itself does not (best effort:
  // the table is in place either way).
  void sync_folder() const;

  struct Held;

 private:
  std::unique_ptr<Held> held_;
  int error_ = 0;
};

// A fresh file beside the table under a name from temporary_name(), never a file or link of that
// name written through, holding `bytes` on disk once this returns 0; its permissions are those of
// any new file there, plus whatever the table at `target` had, plus its owner's reading and
// writing. Returns the errno of the step that failed, with no file left behind.
int write_temporary(const std::filesystem::path& dir, const std::filesystem::path& target,
                    const std::string& bytes, std::filesystem::path& temporary);

// Moves `from` over `to` in one step, replacing what is there; durable once it returns 0 where
// the platform can say so. Returns 0 or an errno.
int replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file, best effort.
void remove_file(const std::filesystem::path& path);

// A plain rename for a file system that cannot refuse to replace (rename_aside.hpp): 0 or errno.
int rename_plain(const std::filesystem::path& from, const std::filesystem::path& to);

// The local time, as localtime_r gives it; false when there is none.
bool local_time(std::time_t when, std::tm& local);

// The folder in full, as UTF-8, since the game is given its working folder as "." and a player
// must be able to tell which table a line speaks of; then the separator to put before a name in
// it. Allocates nothing, for lines written after an exception.
struct FullFolder {
  explicit FullFolder(const std::filesystem::path& dir);
  std::array<char, 16384> buffer{};
  const char* path;
  const char* separator;
};

}  // namespace table_files
