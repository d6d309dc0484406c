#include "scores/table_writer.hpp"

#include <system_error>

#include "scores/table_store.hpp"
#include "thread/quit_signals.hpp"

TableWriter::TableWriter(std::filesystem::path dir) : dir_(std::move(dir)) {
  try {
    thread_ = thread_without_quit_signals("gluttle-table", [this] { work(); });
  } catch (const std::system_error&) {
    // Without a thread the results are entered in the frame, as they come.
  }
}

TableWriter::~TableWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TableWriter::enter(std::string name, std::int64_t score) {
  if (!thread_.joinable()) {
    save_highscore(dir_, name, score);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    waiting_.emplace_back(std::move(name), score);
  }
  wake_.notify_one();
}

bool TableWriter::finish(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;  // each result was entered as it came
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, bound, [this] { return waiting_.empty() && !entering_; });
}

void TableWriter::work() {
  for (;;) {
    std::pair<std::string, std::int64_t> result;
    {
      std::unique_lock lock(mutex_);
      entering_ = false;
      if (waiting_.empty()) done_.notify_all();
      wake_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // closing, with nothing left to enter
      result = std::move(waiting_.front());
      waiting_.pop_front();
      entering_ = true;
    }
    save_highscore(dir_, result.first, result.second);
  }
}
