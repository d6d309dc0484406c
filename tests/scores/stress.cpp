// Drives the game's own high-score writer the hard way, in a folder of its own:
//   stress crash KILLS    a process entering results is killed with SIGKILL at random moments;
//                         the table is always the whole old or the whole new one, and the next
//                         successful write leaves no temporary file behind.
//   stress race ROUNDS    two processes enter two results each into one table at the same moment;
//                         all four land, and every read in between sees a whole table.
// Prints its counts and exits non-zero at the first broken promise.

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "scores/expected_table.hpp"
#include "scores/table_store.hpp"

namespace {

namespace fs = std::filesystem;
using Table = std::vector<HighScoreEntry>;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  std::exit(1);
}

// Durability is not the point here, so a memory-backed folder keeps thousands of writes quick.
fs::path make_folder() {
  fs::path base = fs::temp_directory_path();
  if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string pattern = (base / "gluttle-stress-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail(std::string("mkdtemp: ") + std::strerror(errno));
  return pattern;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int temporaries_in(const fs::path& dir) {
  int count = 0;
  for (const auto& item : fs::directory_iterator(dir))
    count += item.path().filename() != SCORE_FILE;
  return count;
}

void wait_for(pid_t pid, bool killed) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) fail("waitpid");
  if (killed ? !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
             : !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    fail("a writer ended with status " + std::to_string(status));
  }
}

// What a killed writer got done, in memory it shares with the parent.
struct Progress {
  std::atomic<std::int64_t> entered;
};

int crash(const fs::path& dir, int kills) {
  void* shared =
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) fail("mmap");
  auto* progress = new (shared) Progress{};

  // Kills are spread over two writes' time, whatever this build's speed, so that they land
  // in every step of a write.
  const auto timing_start = std::chrono::steady_clock::now();
  for (int n = 0; n < 20; ++n) {
    if (!save_highscore(dir, "p", 0)) fail("a write failed");
  }
  const auto one_write = (std::chrono::steady_clock::now() - timing_start) / 20;
  std::mt19937 rng(20240612);
  std::uniform_int_distribution<std::int64_t> delay(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(2 * one_write).count());

  int left_behind = 0, kept_old = 0, got_new = 0;
  std::int64_t score = 0;
  for (int kill = 0; kill < kills; ++kill) {
    const Table before = load_highscores(dir);
    const std::int64_t first = score + 1;
    progress->entered = 0;
    const pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
      for (std::int64_t n = 1;; ++n) {
        if (!save_highscore(dir, "c", first + n - 1)) ::_exit(2);
        progress->entered = n;
      }
    }
    // A new process's first write is slow; the kill comes in one of the writes after it.
    while (progress->entered == 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::nanoseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    wait_for(pid, true);

    // The writer finished `n` results and may have renamed the next one in before it died.
    const std::int64_t n = progress->entered;
    Table old_table = before;
    for (std::int64_t k = 0; k < n; ++k) old_table = entered(old_table, {"C", first + k});
    const Table new_table = entered(old_table, {"C", first + n});
    const std::string bytes = read_bytes(dir / SCORE_FILE);
    Table now;
    if (bytes == format_highscores(old_table)) {
      now = old_table;
      ++kept_old;
    } else if (bytes == format_highscores(new_table)) {
      now = new_table;
      ++got_new;
    } else {
      fail("kill " + std::to_string(kill) + " after " + std::to_string(n) +
           " results left: " + bytes);
    }
    score = first + n;

    left_behind += temporaries_in(dir) > 0;
    if (!save_highscore(dir, "p", 0)) fail("the write after a kill failed");
    if (temporaries_in(dir) != 0) fail("a temporary file outlived the next write");
    if (load_highscores(dir) != entered(now, {"P", 0}))
      fail("the write after a kill lost a result");
  }
  std::printf(
      "crash: %d kills of a writer; the table was whole every time (%d old, %d new); %d kills "
      "left a temporary file, every one removed by the next write\n",
      kills, kept_old, got_new, left_behind);
  // A run whose kills never landed inside a write would prove nothing.
  if (left_behind == 0 || got_new == 0) fail("the kills did not land inside writes");
  return 0;
}

// Two writers that enter two results each whenever a round starts.
int race(const fs::path& dir, int rounds) {
  int done[2];
  if (::pipe(done) != 0) fail("pipe");
  std::vector<pid_t> writers;
  std::vector<int> starts;
  for (const char* name : {"a", "b"}) {
    int go[2];
    if (::pipe(go) != 0) fail("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
      ::close(go[1]);
      ::close(done[0]);
      const std::int64_t base = name[0] == 'a' ? 10 : 20;
      char byte = 0;
      while (::read(go[0], &byte, 1) == 1) {
        const bool saved =
            save_highscore(dir, name, base + 1) && save_highscore(dir, name, base + 2);
        if (!saved || ::write(done[1], &byte, 1) != 1) ::_exit(2);
      }
      ::_exit(0);
    }
    ::close(go[0]);
    writers.push_back(pid);
    starts.push_back(go[1]);
  }
  ::close(done[1]);

  const Table expected = {{"BASE", 1000}, {"B", 22}, {"B", 21}, {"A", 12}, {"A", 11}};
  int reads = 0;
  for (int round = 0; round < rounds; ++round) {
    fs::remove(dir / SCORE_FILE);
    if (!save_highscore(dir, "base", 1000)) fail("the first write failed");
    // Both start within microseconds of each other; a write takes far longer.
    for (const int start : starts) {
      if (::write(start, "g", 1) != 1) fail("a writer is gone");
    }
    // Readers in the meantime, as a menu would be, never see less than a whole table. They
    // pause between reads, so that both writers have a core to run at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int finished = 0; finished < 2;) {
      if (std::chrono::steady_clock::now() > deadline) fail("the writers did not finish");
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      const Table table = load_highscores(dir);
      ++reads;
      if (table.empty() || table.front() != HighScoreEntry{"BASE", 1000}) {
        fail("round " + std::to_string(round) + ": a read saw " + read_bytes(dir / SCORE_FILE));
      }
      pollfd ready{done[0], POLLIN, 0};
      char byte = 0;
      if (::poll(&ready, 1, 0) == 1) {
        if (::read(done[0], &byte, 1) != 1) fail("a writer failed");
        ++finished;
      }
    }
    if (load_highscores(dir) != expected) {
      fail("round " + std::to_string(round) + " lost a result: " + read_bytes(dir / SCORE_FILE));
    }
    if (temporaries_in(dir) != 0) fail("a temporary file was left");
  }
  for (const int start : starts) ::close(start);
  for (const pid_t pid : writers) wait_for(pid, false);
  std::printf(
      "two writers: %d rounds of two processes entering two results each at once; all %d "
      "results landed; %d reads in between all saw a whole table\n",
      rounds, rounds * 4, reads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: stress crash|race COUNT");
  const std::string mode = argv[1];
  const int count = std::atoi(argv[2]);
  const fs::path dir = make_folder();
  int status = 2;
  if (mode == "crash") status = crash(dir, count);
  if (mode == "race") status = race(dir, count);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return status;
}
