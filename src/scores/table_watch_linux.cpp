#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include "scores/table_store.hpp"
#include "scores/table_watch.hpp"
#include "scores/table_watch_shared.hpp"

namespace fs = std::filesystem;

namespace {

// The folder, not the file: the store replaces the table by renaming a new file over it and moves
// a damaged one aside, so a watch on the file would follow the old one away; and there may be no
// table yet. Every way the file comes, goes or changes under its name: a rename over it or away,
// a write in place (a hand edit) once closed, a new file, a removal, its permissions.
constexpr std::uint32_t TABLE_EVENTS =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_ONLYDIR;

// Reads the watch's events until `stop` is written to; one wake for each batch that names the
// table. A full queue may have lost such an event, and a watch the kernel ended (the folder
// removed) will tell no more: both wake the loop, which then sees what the folder holds.
void watch(int inotify, int stop) {
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  pollfd waited[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
  for (;;) {
    if (::poll(waited, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waited[1].revents != 0) return;
    const ssize_t got = ::read(inotify, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;
    bool changed = false;
    bool ended = false;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      if ((event.mask & (IN_Q_OVERFLOW | IN_IGNORED)) != 0) changed = true;
      if ((event.mask & IN_IGNORED) != 0) ended = true;
      if (event.len > 0 && std::strcmp(name, SCORE_FILE) == 0) changed = true;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
    if (changed) table_watch::wake_the_loop();
    if (ended) return;
  }
}


void close_if_open(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

struct TableWatch::Watcher {
  int inotify = -1;
  int stop = -1;
  std::thread thread;

  ~Watcher() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      // Fails only when the count would overflow, which a single write cannot make it.
      [[maybe_unused]] const ssize_t written = ::write(stop, &one, sizeof one);
      thread.join();
    }
    close_if_open(inotify);
    close_if_open(stop);
  }
};

TableWatch::TableWatch(const fs::path& dir) {
  table_watch::changed_event();  // registered here, on the main thread, before any push
  auto watcher = std::make_unique<Watcher>();
  const char* failed = nullptr;
  watcher->inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watcher->inotify < 0) {
    failed = "inotify_init1";
  } else if (::inotify_add_watch(watcher->inotify, dir.c_str(), TABLE_EVENTS) < 0) {
    failed = "inotify_add_watch";
  } else if ((watcher->stop = ::eventfd(0, EFD_CLOEXEC)) < 0) {
    failed = "eventfd";
  }
  if (failed == nullptr) {
    if (table_watch::start(dir, watcher->thread, [inotify = watcher->inotify,
                                                  stop = watcher->stop] { watch(inotify, stop); })) {
      watcher_ = std::move(watcher);
    }
    return;
  }
  table_watch::report_unwatched(dir, failed, std::strerror(errno));
}

TableWatch::~TableWatch() = default;
