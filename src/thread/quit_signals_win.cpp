#include "thread/quit_signals.hpp"

// Windows ends a program through its window's and its console's messages, never through a signal
// handed to a thread.
std::thread thread_without_quit_signals(std::function<void()> body) {
  return std::thread(std::move(body));
}
