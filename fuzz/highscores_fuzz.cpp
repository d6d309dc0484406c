// Any bytes as the score file: loading must not crash, and entering a result must leave a
// table the game itself would have written.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scores/highscores.hpp"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
  if (!condition) std::abort();
}

fs::path make_fuzz_dir() {
  fs::path made = fs::temp_directory_path() / ("gluttle-hsfuzz-" + std::to_string(::getpid()));
  fs::create_directories(made);
  return made;
}

const fs::path& fuzz_dir() {
  static const fs::path dir = make_fuzz_dir();
  // Registered once `dir` exists, so it runs before `dir` itself is destroyed.
  static const bool cleanup_registered = std::atexit([] {
                                           std::error_code ignored;
                                           fs::remove_all(fuzz_dir(), ignored);
                                         }) == 0;
  (void)cleanup_registered;
  return dir;
}

// The longest input tried, reported at the end: the run is meant to reach past the reader's
// size limit.
std::size_t& largest_input() {
  static std::size_t largest = 0;
  static const bool report_registered =
      std::atexit([] { std::fprintf(stderr, "largest input: %zu bytes\n", largest_input()); }) == 0;
  (void)report_registered;
  return largest;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bytes pick the score, so the fuzzer can steer it into, above and below the table.
std::int64_t score_from(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  if (bits & 1) return static_cast<std::int64_t>(bits >> 54);  // small: ties are likely
  return static_cast<std::int64_t>(bits >> 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  largest_input() = std::max(largest_input(), size);
  const fs::path& dir = fuzz_dir();
  const fs::path file = dir / SCORE_FILE;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    check(out.good());
  }

  std::vector<HighScoreEntry> expected = load_highscores(dir);
  const std::int64_t score = score_from(data, size);
  check(save_highscore(dir, "FUZZ", score));
  expected.push_back({"FUZZ", score});
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  if (expected.size() > HIGHSCORE_PLACES) expected.resize(HIGHSCORE_PLACES);

  const std::vector<HighScoreEntry> table = load_highscores(dir);
  check(table == expected);
  check(table.size() <= HIGHSCORE_PLACES);
  check(std::is_sorted(table.begin(), table.end(),
                       [](const auto& a, const auto& b) { return a.score > b.score; }));
  check(std::all_of(table.begin(), table.end(), [](const auto& e) { return e.score >= 0; }));

  const std::string bytes = read_bytes(file);
  check(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c <= 0x7f; }));
  check(bytes == format_highscores(table));
  return 0;
}
