// Any bytes as the text of the score file: parsing must not crash, a parsed table must read back
// as itself once written, and entering a result must leave a table the game itself would have
// written, which the store's reader takes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scores/table_format.hpp"

namespace {

using Table = std::vector<HighScoreEntry>;

void check(bool condition) {
  if (!condition) std::abort();
}

// The longest input tried, reported at the end: the run is meant to reach past the 64 KiB the
// store reads of a file.
std::size_t& largest_input() {
  static std::size_t largest = 0;
  static const bool report_registered =
      std::atexit([] { std::fprintf(stderr, "largest input: %zu bytes\n", largest_input()); }) == 0;
  (void)report_registered;
  return largest;
}

// The first bytes pick the score, so the fuzzer can steer it into, above and below the table.
std::int64_t score_from(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  if (bits & 1) return static_cast<std::int64_t>(bits >> 54);  // small: ties are likely
  return static_cast<std::int64_t>(bits >> 1);
}

bool best_first(const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  largest_input() = std::max(largest_input(), size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const Table read = parse_highscores(text);
  check(parse_highscores(format_highscores(read)) == read);

  // What the game promises of the table after one more result, worked out apart from
  // enter_highscore.
  const std::int64_t score = score_from(data, size);
  Table expected = read;
  expected.push_back({"FUZZ", score});
  std::stable_sort(expected.begin(), expected.end(), best_first);
  if (expected.size() > HIGHSCORE_PLACES) expected.resize(HIGHSCORE_PLACES);

  const std::string bytes = format_highscores(enter_highscore(read, "FUZZ", score));
  const Table table = parse_highscores(bytes);
  check(table == expected);
  check(table.size() <= HIGHSCORE_PLACES);
  check(std::is_sorted(table.begin(), table.end(), best_first));
  check(std::all_of(table.begin(), table.end(), [](const auto& e) { return e.score >= 0; }));

  check(std::all_of(bytes.begin(), bytes.end(),
                    [](unsigned char c) { return c >= 0x20 && c <= 0x7f; }));
  check(bytes == format_highscores(table));
  // No table the game writes is longer, and the store reads files of that length (it checks so).
  check(bytes.size() <= HIGHSCORE_TABLE_MAX_BYTES);
  return 0;
}
