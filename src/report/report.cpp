#include "report/report.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "report/descriptors.hpp"

namespace {

// Where the game's lines go, shared by every thread as stderr itself is: while stderr is held,
// the descriptor it had before; otherwise stderr.
struct Route {
  std::mutex lock;
  int own = -1;  // under lock: the descriptor stderr had before the hold, or -1
};

// Never destroyed: a thread may report while the process ends.
Route& route() {
  static Route& r = *new Route;
  return r;
}

// Sends stderr to a file of its own that is dropped at the end. A thread that writes a line of
// its own meanwhile takes the route's lock, so its line goes to stderr's old descriptor whatever
// moment it comes at.
class HeldStderr {
 public:
  HeldStderr() {
    const std::lock_guard lock(route().lock);
    held_ = discarding_descriptor();
    saved_ = private_copy(STDERR_FILENO);
    if (held_ < 0 || saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) return;
    route().own = saved_;
  }
  ~HeldStderr() {
    const std::lock_guard lock(route().lock);
    if (route().own >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      route().own = -1;
    }
    if (held_ >= 0) ::close(held_);
    if (saved_ >= 0) ::close(saved_);
  }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

 private:
  int held_ = -1;
  int saved_ = -1;
};

}  // namespace

void report(const char* format, ...) {
  char line[1024] = "gluttle: ";
  constexpr std::size_t PREFIX = sizeof "gluttle: " - 1;
  std::va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line + PREFIX, sizeof line - PREFIX - 1, format, args);
  va_end(args);
  if (n < 0) return;
  // A line too long for the buffer is cut, never left without its end.
  std::size_t length =
      PREFIX + std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - PREFIX - 2);
  line[length++] = '\n';
  const std::lock_guard lock(route().lock);
  const int fd = route().own >= 0 ? route().own : STDERR_FILENO;
  // One write, so that lines of two threads never mix; best effort, as any write to stderr.
  [[maybe_unused]] const ssize_t written = ::write(fd, line, length);
}

bool quietly(const std::function<bool()>& attempt) {
  const HeldStderr held;
  return attempt();
}
