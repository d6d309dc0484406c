#include <pthread.h>

#include <csignal>

#include "thread/quit_signals.hpp"

namespace {

// Puts the caller's mask back however the start went.
class MaskRestored {
 public:
  explicit MaskRestored(const sigset_t& before) : before_(before) {}
  ~MaskRestored() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  MaskRestored(const MaskRestored&) = delete;
  MaskRestored& operator=(const MaskRestored&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

std::thread thread_without_quit_signals(const char* name, std::function<void()> body) {
  // Blocked before the thread exists, which inherits the mask: blocking them from inside it would
  // leave a moment when a signal could still land there.
  sigset_t quit;
  sigemptyset(&quit);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit, signal);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  const MaskRestored restored(before);
  std::thread thread(std::move(body));
  pthread_setname_np(thread.native_handle(), name);
  return thread;
}
