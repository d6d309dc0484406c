#pragma once

// Results entered in the table away from the frames: writing the file safely means waiting for
// the disk (the file and its directory are synced), which can take tens of milliseconds, longer
// than a frame. A thread of its own does the waiting.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "scores/table_store.hpp"

// How long a game that ends by another way than its window's close waits for its last result:
// the longest another game may hold the table, and then the write itself.
constexpr std::chrono::milliseconds LAST_RESULT_WAIT = TABLE_LOCK_WAIT + std::chrono::seconds(10);

class TableWriter {
 public:
  explicit TableWriter(std::filesystem::path dir);
  // Enters every result handed over first: none is lost when the window closes.
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // Enters the result as save_highscore does, soon, after those handed over before it. Returns
  // at once, unless no thread could be started: then it enters the result itself.
  void enter(std::string name, std::int64_t score);

  // Waits until every result handed over is entered, or `bound` has passed; true when none is
  // left. For a process about to end by another way than the window's close (the display lost),
  // which would take the thread with it.
  bool finish(std::chrono::milliseconds bound);

 private:
  void work();

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;  // notified when the thread has nothing left to enter
  std::deque<std::pair<std::string, std::int64_t>> waiting_;
  bool entering_ = false;  // a result taken off waiting_ and not yet entered
  bool closing_ = false;
  std::thread thread_;  // last, so that it starts after everything it uses
};
