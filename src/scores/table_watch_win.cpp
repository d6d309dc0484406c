#include <windows.h>

#include <array>
#include <string>
#include <thread>

#include "scores/table_store.hpp"
#include "scores/table_watch.hpp"
#include "scores/table_watch_shared.hpp"

namespace fs = std::filesystem;

namespace {

// The folder, not the file: the store moves a new file over the table and a damaged one aside,
// and there may be no table yet. Names coming and going (moves, new files, removals), writes in
// place and their sizes.
constexpr DWORD TABLE_CHANGES =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

// Windows' names are the same in any case.
bool names_the_table(const FILE_NOTIFY_INFORMATION& change) {
  static const std::wstring table = fs::path(SCORE_FILE).wstring();
  const int length = static_cast<int>(change.FileNameLength / sizeof(WCHAR));
  return ::CompareStringOrdinal(change.FileName, length, table.c_str(),
                                static_cast<int>(table.size()), TRUE) == CSTR_EQUAL;
}

// Reads the folder's changes until `stop` is set; one wake for each batch that names the table.
// A batch too large for the buffer comes empty, and may have held the table: it wakes too.
void watch(HANDLE folder, HANDLE stop) {
  alignas(DWORD) std::array<char, 16384> buffer{};
  OVERLAPPED reading{};
  reading.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (reading.hEvent == nullptr) return;
  for (;;) {
    ::ResetEvent(reading.hEvent);
    if (!::ReadDirectoryChangesW(folder, buffer.data(), static_cast<DWORD>(buffer.size()), FALSE,
                                 TABLE_CHANGES, nullptr, &reading, nullptr)) {
      break;
    }
    const std::array<HANDLE, 2> waited{reading.hEvent, stop};
    const DWORD woken = ::WaitForMultipleObjects(2, waited.data(), FALSE, INFINITE);
    DWORD got = 0;
    if (woken != WAIT_OBJECT_0) {
      ::CancelIoEx(folder, &reading);
      ::GetOverlappedResult(folder, &reading, &got, TRUE);
      break;
    }
    if (!::GetOverlappedResult(folder, &reading, &got, FALSE)) break;
    bool changed = got == 0;
    for (DWORD at = 0; at < got;) {
      // Each record starts on a DWORD boundary, its name running past the struct's one letter.
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer.data() + at);
      if (names_the_table(*change)) changed = true;
      if (change->NextEntryOffset == 0) break;
      at += change->NextEntryOffset;
    }
    if (changed) table_watch::wake_the_loop();
  }
  ::CloseHandle(reading.hEvent);
}


}  // namespace

struct TableWatch::Watcher {
  HANDLE folder = INVALID_HANDLE_VALUE;
  HANDLE stop = nullptr;
  std::thread thread;

  ~Watcher() {
    if (thread.joinable()) {
      ::SetEvent(stop);
      thread.join();
    }
    if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
    if (stop != nullptr) ::CloseHandle(stop);
  }
};

TableWatch::TableWatch(const fs::path& dir) {
  table_watch::changed_event();  // registered here, on the main thread, before any push
  auto watcher = std::make_unique<Watcher>();
  const char* failed = nullptr;
  watcher->folder = ::CreateFileW(
      dir.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (watcher->folder == INVALID_HANDLE_VALUE) {
    failed = "CreateFileW";
  } else if ((watcher->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr)) == nullptr) {
    failed = "CreateEventW";
  }
  if (failed == nullptr) {
    if (table_watch::start(dir, watcher->thread, [folder = watcher->folder,
                                                  stop = watcher->stop] { watch(folder, stop); })) {
      watcher_ = std::move(watcher);
    }
    return;
  }
  const std::string reason = std::system_category().message(static_cast<int>(::GetLastError()));
  table_watch::report_unwatched(dir, failed, reason.c_str());
}

TableWatch::~TableWatch() = default;
