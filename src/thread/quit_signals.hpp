#pragma once

// The game's own threads, started so that the signals which end the game (SIGTERM, SIGINT,
// SIGHUP) always reach the main thread. That thread sleeps in SDL's wait in a still menu, and
// only a signal taken there ends the wait: SDL turns a pending one into its quit event only when
// it looks at its queue, so one taken by another thread would leave the game asleep. SDL's own
// threads block them already. Nothing to block where there are no such signals (Windows).

#include <functional>
#include <thread>

// Started with those signals blocked, which the thread keeps for its whole life; the calling
// thread's own mask is as it was on return. Named `name` (at most 15 characters), so that a
// profile or /proc tells it from the game's other threads. Throws as std::thread does when no
// thread starts.
std::thread thread_without_quit_signals(const char* name, std::function<void()> body);
