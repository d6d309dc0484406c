#pragma once

// What the store's tests share on every platform: a scratch folder per test, the files in it,
// and the fixtures whose cases are split between the portable table_store_test.cpp and the
// platform's own file (table_store_posix_test.cpp, table_store_win_test.cpp), which adds the
// rows only it can set up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "scores/table_rows.hpp"
#include "scores/table_store.hpp"

namespace fs = std::filesystem;

// Whether the test runs with the power to read and write anything (root on Linux): the cases
// that need a file it cannot read or a folder it cannot write are skipped there.
bool reads_and_writes_anything();

namespace {

inline void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file and folder under `root` with its contents: equal snapshots mean nothing was
// written, renamed or left behind.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    found[item.path().string()] = item.is_directory() ? "<folder>" : read_bytes(item.path());
  }
  return found;
}

// The files beside the table that hold what stood at its name, by name.
inline std::map<std::string, std::string> kept_aside(const fs::path& dir) {
  std::map<std::string, std::string> kept;
  for (const auto& item : fs::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(std::string(SCORE_FILE) + ".unreadable-")) {
      if (!item.is_symlink()) {
        fs::permissions(item.path(), fs::perms::owner_read, fs::perm_options::add);
      }
      kept[name] = item.is_symlink() ? "<link>" : read_bytes(item.path());
    }
  }
  return kept;
}

}  // namespace

// Named, not in a file's unnamed namespace: each fixture's cases and rows are in two files, and
// gtest takes them for one suite only when both files mean the same class.

// Each test gets its own empty folder, readable by its owner alone, removed afterwards with
// whatever the test left in it.
class ScoreFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
      const fs::path made =
          fs::temp_directory_path() / ("gluttle-scores-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(made, error)) dir = made;
    }
    ASSERT_FALSE(dir.empty()) << "no scratch folder in " << fs::temp_directory_path();
    fs::permissions(dir, fs::perms::owner_all);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  fs::path file() const { return dir / SCORE_FILE; }

  fs::path dir;
};

// A table the game cannot read is not the game's to destroy: the first save after it moves its
// bytes aside, names both files in one line, and starts a new table with the result.
struct UnreadableRow {
  std::string label;
  std::string bytes;
  fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::others_read;
  bool needs_unprivileged = false;  // root reads anything
};

class UnreadableTable : public ScoreFolder, public testing::WithParamInterface<UnreadableRow> {};

struct FailRow {
  std::string label;
  // Prepares the folder and gives the directory to save into.
  std::function<fs::path(const fs::path&)> prepare;
  int expected_errno;
  bool fails_for_root;
};

class SaveFailure : public ScoreFolder, public testing::WithParamInterface<FailRow> {};

// Rows named in failure messages, where gtest would dump their bytes.
inline void PrintTo(const UnreadableRow& row, std::ostream* out) { *out << row.label; }
inline void PrintTo(const FailRow& row, std::ostream* out) { *out << row.label; }
