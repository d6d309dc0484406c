// The game's own threads never take the signals that end it: the main thread, asleep in SDL's
// wait in a still menu, must be the one the kernel hands them to.

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../sound/keeper_fixture.hpp"
#include "scores/table_watch.hpp"
#include "scores/table_writer.hpp"
#include "sound/keeper.hpp"
#include "support.hpp"

namespace {

// The signals a thread of this process named `name` blocks, as /proc shows them.
std::optional<std::uint64_t> blocked_by(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::ifstream(task.path() / "comm") >> comm;
    if (comm != name) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return std::nullopt;
}

bool blocks(std::uint64_t mask, int signal) { return ((mask >> (signal - 1)) & 1U) != 0; }

// The thread's own mask. glibc starts a thread with every signal blocked and gives it the mask it
// inherits only once it runs; until then /proc shows SIGUSR1 blocked too, which neither this test
// nor the game blocks.
std::optional<std::uint64_t> settled_mask(const std::string& name) {
  std::optional<std::uint64_t> mask = blocked_by(name);
  for (int i = 0; i < 10000 && mask && blocks(*mask, SIGUSR1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mask = blocked_by(name);
  }
  return mask;
}

struct Thread {
  const char* name;
  std::function<std::shared_ptr<void>(const std::filesystem::path&)> start;
};

}  // namespace

TEST(GameThreads, NeverTakeTheQuitSignals) {
  const Thread threads[] = {
      {"gluttle-table", [](const auto& dir) { return std::make_shared<TableWriter>(dir); }},
      {"gluttle-watch", [](const auto& dir) { return std::make_shared<TableWatch>(dir); }},
      {"gluttle-audio",
       [](const auto&) {
         // An output that never opens: the thread keeps trying, and stays.
         return std::make_shared<AudioKeeper>([] { return false; }, [] {}, QUICK,
                                              [](const Sound&, Tone) {});
       }},
  };
  for (const Thread& thread : threads) {
    SCOPED_TRACE(thread.name);
    const ScratchDir dir;
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &before), 0);
    const std::shared_ptr<void> running = thread.start(dir.path);
    const std::optional<std::uint64_t> mask = settled_mask(thread.name);
    ASSERT_TRUE(mask.has_value()) << "no thread is named " << thread.name;
    ASSERT_FALSE(blocks(*mask, SIGUSR1)) << "the thread never took its own mask";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      EXPECT_TRUE(blocks(*mask, signal)) << "the thread may take signal " << signal;
    }
    sigset_t after;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &after), 0);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal))
          << "starting the thread changed the caller's own mask for signal " << signal;
    }
  }
}
