#include <pthread.h>

#include "thread/quit_signals.hpp"

// Windows ends a program through its window's and its console's messages, never through a signal
// handed to a thread.
std::thread thread_without_quit_signals(const char* name, std::function<void()> body) {
  std::thread thread(std::move(body));
  pthread_setname_np(thread.native_handle(), name);
  return thread;
}
