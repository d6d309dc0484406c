// The store's file calls on Windows. Every path goes to the wide (UTF-16) calls as
// std::filesystem holds it, so a folder named in any script is the folder written to.

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "scores/table_files.hpp"
#include "scores/win_errors.hpp"

namespace fs = std::filesystem;

namespace {

// Others may read, write, rename and remove a file while the game has it open: the game's own
// reads never keep another game from renaming its table over the one being read.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How much one WriteFile or ReadFile asks for.
constexpr DWORD CHUNK = 4096;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// FILETIME's ticks (100 ns from 1601) as nanoseconds of the system clock (from 1970), so that
// the cache compares a change time with the clock as it does on Linux.
std::int64_t unix_ns(std::int64_t ticks) {
  constexpr std::int64_t TICKS_BEFORE_1970 = 116'444'736'000'000'000;
  constexpr std::int64_t NS_PER_TICK = 100;
  return (ticks - TICKS_BEFORE_1970) * NS_PER_TICK;
}

// The volume and the file's number stand for the device and the inode; the last write and the
// last change of anything (ChangeTime, as st_ctime) for the time stamps. Disk files only, so a
// pipe or a device at the name is no table.
std::optional<HighScoreCache::Identity> identity_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return std::nullopt;
  }
  const auto wide = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return HighScoreCache::Identity{
      info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
      static_cast<std::int64_t>(wide(info.nFileSizeHigh, info.nFileSizeLow)),
      unix_ns(basic.LastWriteTime.QuadPart), unix_ns(basic.ChangeTime.QuadPart)};
}

int write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD ask = bytes.size() < CHUNK ? static_cast<DWORD>(bytes.size()) : CHUNK;
    if (!::WriteFile(file, bytes.data(), ask, &written, nullptr)) {
      return errno_of(::GetLastError());
    }
    bytes.remove_prefix(written);
  }
  return 0;
}

// A fresh file next to the table: CREATE_NEW fails on any name that is taken, a link included,
// so nothing of that name is ever written through. Nobody else may open it until it is closed.
HANDLE create_temporary(const fs::path& dir, fs::path& temporary, int& error) {
  for (int attempt = 0; attempt < table_files::CREATE_ATTEMPTS; ++attempt) {
    temporary = dir / table_files::temporary_name();
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD why = ::GetLastError();
    if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) {
      error = errno_of(why);
      return INVALID_HANDLE_VALUE;
    }
  }
  error = EEXIST;
  return INVALID_HANDLE_VALUE;
}

// The folder's mutex is named after what the folder is, not how it was named: its volume and its
// number, the same for "." and for its full path, in a short name or a long one, through a
// junction or not. Two folders that share a name (a file system that numbers files in more than
// 64 bits) only take turns they need not take. In the global namespace, so that games of two
// users sharing a folder take turns too; any user may wait for it and let it go, as anyone who can
// open a folder may flock it on Linux.
int folder_mutex_name(const fs::path& dir, std::array<wchar_t, 64>& name) {
  const Handle folder(::CreateFileW(dir.empty() ? L"." : dir.c_str(), FILE_READ_ATTRIBUTES,
                                    SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr));
  if (!folder.valid()) return errno_of(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(folder.get(), &info)) return errno_of(::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
  std::swprintf(name.data(), name.size(), L"Global\\gluttle-highscores-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return 0;
}

// Waiting for the mutex and letting it go, for everyone (SYNCHRONIZE | MUTEX_MODIFY_STATE).
constexpr const wchar_t* MUTEX_FOR_EVERYONE = L"D:(A;;0x00100001;;;WD)";

}  // namespace

// A named mutex that belongs to the folder. A game that ends while holding it, however it ends,
// leaves it abandoned, and the next one's wait takes it: a stopped or killed game holds no turn.
// A lock file in the folder would have to stay there for good (one removed as its holder closes
// it can be made again under the same name while a waiting game still holds the old one).
struct table_files::FolderLock::Held {
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (owned) ::ReleaseMutex(mutex);
    if (mutex != nullptr) ::CloseHandle(mutex);
  }
  fs::path dir;
  HANDLE mutex = nullptr;
  bool owned = false;
};

table_files::FolderLock::FolderLock(const fs::path& dir, std::chrono::milliseconds wait)
    : held_(std::make_unique<Held>()) {
  held_->dir = dir;
  std::array<wchar_t, 64> name{};
  error_ = folder_mutex_name(dir, name);
  if (error_ != 0) return;
  PSECURITY_DESCRIPTOR everyone = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(MUTEX_FOR_EVERYONE, SDDL_REVISION_1,
                                                              &everyone, nullptr)) {
    error_ = errno_of(::GetLastError());
    return;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, everyone, FALSE};
  held_->mutex =
      ::CreateMutexExW(&attributes, name.data(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
  const DWORD why = ::GetLastError();
  ::LocalFree(everyone);
  if (held_->mutex == nullptr) {
    error_ = errno_of(why);
    return;
  }
  const auto milliseconds = std::min<std::chrono::milliseconds::rep>(
      std::max<std::chrono::milliseconds::rep>(wait.count(), 0), INFINITE - 1);
  switch (::WaitForSingleObject(held_->mutex, static_cast<DWORD>(milliseconds))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder ended without letting go
      held_->owned = true;
      return;
    case WAIT_TIMEOUT:
      error_ = EWOULDBLOCK;
      return;
    default:
      error_ = errno_of(::GetLastError());
      return;
  }
}

table_files::FolderLock::~FolderLock() = default;

void table_files::FolderLock::remove_stale_temporaries() const {
  WIN32_FIND_DATAW item{};
  const HANDLE listing = ::FindFirstFileW((held_->dir / L"*").c_str(), &item);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    // The game's names are ASCII; any other name is none of its temporaries.
    std::string name;
    for (const wchar_t* c = item.cFileName; *c != L'\0'; ++c) {
      if (*c > 0x7e) {
        name.clear();
        break;
      }
      name += static_cast<char>(*c);
    }
    // Links and folders are never a writer's leftovers, whatever their names.
    if (!is_temporary_name(name) ||
        (item.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    ::DeleteFileW((held_->dir / item.cFileName).c_str());
  } while (::FindNextFileW(listing, &item));
  ::FindClose(listing);
}

// MOVEFILE_WRITE_THROUGH has put the rename on disk already.
void table_files::FolderLock::sync_folder() const {}

table_files::FileRead table_files::read_table_file(const fs::path& path) {
  FileRead read;
  const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    read.identity = regular_file_identity(path);
    return read;
  }
  read.identity = identity_of(file.get());
  if (!read.identity || static_cast<std::uint64_t>(read.identity->size) > LARGEST_TABLE_FILE) {
    return read;
  }
  std::string bytes;
  std::array<char, CHUNK> buffer{};
  for (;;) {
    DWORD count = 0;
    if (!::ReadFile(file.get(), buffer.data(), CHUNK, &count, nullptr)) return read;
    if (count == 0) {
      read.bytes = std::move(bytes);
      return read;
    }
    bytes.append(buffer.data(), count);
    if (bytes.size() > LARGEST_TABLE_FILE) return read;  // grew while being read
  }
}

std::optional<HighScoreCache::Identity> table_files::regular_file_identity(const fs::path& path) {
  // No access asked but its attributes: a file others hold open with no sharing still shows.
  const Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return std::nullopt;
  return identity_of(file.get());
}

table_files::Standing table_files::standing_at(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Standing::nothing;
  // A link to a folder is a link, as lstat sees it.
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  return folder ? Standing::folder : Standing::other;
}

// A new file takes the permissions the folder gives new files (its inherited ACL), never
// read-only: its owner can always write the table again.
int table_files::write_temporary(const fs::path& dir, const fs::path& /*target*/,
                                 const std::string& bytes, fs::path& temporary) {
  int error = 0;
  const HANDLE file = create_temporary(dir, temporary, error);
  if (file == INVALID_HANDLE_VALUE) return error;
  error = write_all(file, bytes);
  if (error == 0 && !::FlushFileBuffers(file)) error = errno_of(::GetLastError());
  if (!::CloseHandle(file) && error == 0) error = errno_of(::GetLastError());
  if (error != 0) ::DeleteFileW(temporary.c_str());
  return error;
}

int table_files::replace(const fs::path& from, const fs::path& to) {
  constexpr DWORD FLAGS = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(from.c_str(), to.c_str(), FLAGS)) return 0;
  const DWORD why = ::GetLastError();
  if (why == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return EISDIR;  // as rename says on Linux
    }
    // No move replaces a read-only file; the table's owner may write it, so the game does.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        ::SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) &&
        ::MoveFileExW(from.c_str(), to.c_str(), FLAGS)) {
      return 0;
    }
  }
  return errno_of(why);
}

void table_files::remove_file(const fs::path& path) { ::DeleteFileW(path.c_str()); }

int table_files::rename_plain(const fs::path& from, const fs::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : errno_of(::GetLastError());
}

bool table_files::local_time(std::time_t when, std::tm& local) {
  return ::localtime_s(&local, &when) == 0;
}

table_files::FullFolder::FullFolder(const fs::path& dir) {
  std::array<wchar_t, 4096> wide{};
  const wchar_t* given = dir.empty() ? L"." : dir.c_str();
  const DWORD length = ::GetFullPathNameW(given, static_cast<DWORD>(wide.size()), wide.data(),
                                          nullptr);
  const wchar_t* full = length > 0 && length < wide.size() ? wide.data() : given;
  if (::WideCharToMultiByte(CP_UTF8, 0, full, -1, buffer.data(), static_cast<int>(buffer.size()),
                            nullptr, nullptr) == 0) {
    buffer[0] = '\0';
  }
  path = buffer.data();
  const std::size_t size = std::strlen(path);
  separator = size == 0 || path[size - 1] == '\\' || path[size - 1] == '/' ? "" : "\\";
}
