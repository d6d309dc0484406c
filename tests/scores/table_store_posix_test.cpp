// The store's cases that only POSIX can set up: modes and the umask, FIFOs, links, a file its
// owner cannot read, and the flock that other games hold. The rest are table_store_test.cpp's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "scores/score_folder.hpp"
#include "scores/table_rows.hpp"
#include "scores/table_store.hpp"

bool reads_and_writes_anything() { return ::geteuid() == 0; }

namespace {

// Opening a FIFO for reading would wait for a writer; the game does not.
TEST_F(ScoreFolder, LoadOfAFifoGivesAnEmptyTable) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0) << std::strerror(errno);
  EXPECT_EQ(load_highscores(dir), Table{}) << "a FIFO of that name";
}

// Root reads anything, so tests/scores/unprivileged.sh runs this one as an ordinary user.
TEST_F(ScoreFolder, LoadOfAnUnreadableFileGivesAnEmptyTable) {
  if (reads_and_writes_anything()) GTEST_SKIP() << "root reads anything";
  write_bytes(file(), R"([{"name": "ACE", "score": 1}])");
  fs::permissions(file(), fs::perms::none);
  EXPECT_EQ(load_highscores(dir), Table{});
}

struct SaveRow {
  std::string label;
  std::optional<std::string> before;  // nullopt: no file yet
  std::string name;
  std::int64_t score;
  std::string after;
  std::optional<mode_t> before_mode = {};  // nullopt: as the file was made
  mode_t umask = 022;
  mode_t after_mode = 0644;
};

// Sets the process's umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

mode_t permissions_of(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 07777;  // no such file: no mode a row expects
  return info.st_mode & 07777;
}

class SaveResult : public ScoreFolder, public testing::WithParamInterface<SaveRow> {};

TEST_P(SaveResult, WritesTheTableAsOneAsciiLine) {
  const SaveRow& row = GetParam();
  if (row.before) write_bytes(file(), *row.before);
  if (row.before_mode) {
    ASSERT_EQ(::chmod(file().c_str(), *row.before_mode), 0);
  }
  testing::internal::CaptureStderr();
  bool saved = false;
  {
    const Umask mask(row.umask);
    saved = save_highscore(dir, row.name, row.score);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(saved);
  EXPECT_EQ(read_bytes(file()), row.after);
  EXPECT_EQ(permissions_of(file()), row.after_mode) << std::oct << permissions_of(file());
  EXPECT_EQ(snapshot(dir).size(), 1u) << "only the table is left in the folder";
}

// What the table holds is table_format_test's; here, that the file is read before the result is
// entered, is replaced whole, and keeps its permissions.
INSTANTIATE_TEST_SUITE_P(
    Highscores, SaveResult,
    testing::Values(
        SaveRow{"FirstResult", {}, "ace", 1230, R"([{"name": "ACE", "score": 1230}])"},
        SaveRow{"BelowExisting", R"([{"name": "ACE", "score": 1230}])", "maze42", 560,
                R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}])"},
        // A new file gets what any new file gets; an old file's permissions stay.
        SaveRow{"NewFileUnderUmask077",
                {},
                "ace",
                1,
                R"([{"name": "ACE", "score": 1}])",
                {},
                077,
                0600},
        SaveRow{"NewFileUnderUmask002",
                {},
                "ace",
                1,
                R"([{"name": "ACE", "score": 1}])",
                {},
                002,
                0664},
        SaveRow{
            "NewFileUnderUmask0", {}, "ace", 1, R"([{"name": "ACE", "score": 1}])", {}, 0, 0666},
        SaveRow{"KeepsPrivateMode", R"([{"name": "A", "score": 9}])", "b", 1,
                R"([{"name": "A", "score": 9}, {"name": "B", "score": 1}])", 0600, 022, 0600},
        SaveRow{"KeepsGroupReadableUnderUmask077", R"([{"name": "A", "score": 9}])", "b", 1,
                R"([{"name": "A", "score": 9}, {"name": "B", "score": 1}])", 0640, 077, 0640},
        SaveRow{"KeepsGroupWritableUnderUmask077", R"([{"name": "A", "score": 9}])", "b", 1,
                R"([{"name": "A", "score": 9}, {"name": "B", "score": 1}])", 0664, 077, 0664},
        // The owner always keeps the right to read the table and write it again.
        SaveRow{"ReadOnlyTableGetsItsOwnersWrite", R"([{"name": "A", "score": 9}])", "b", 1,
                R"([{"name": "A", "score": 9}, {"name": "B", "score": 1}])", 0444, 022, 0644},
        SaveRow{"NewFileUnderUmask277GetsItsOwnersWrite",
                {},
                "ace",
                1,
                R"([{"name": "ACE", "score": 1}])",
                {},
                0277,
                0600}),
    label_of<SaveRow>);
// A file its owner may not read is no table the game can use, and is kept aside too.
INSTANTIATE_TEST_SUITE_P(Highscores, UnreadableTable,
                         testing::Values(UnreadableRow{"NoReadPermission",
                                                       R"([{"name": "ACE", "score": 1}])",
                                                       fs::perms::none, true}),
                         label_of<UnreadableRow>);

// A link in a shared folder may have been planted by someone else: the game never writes through
// it, and replaces it by a table of its own. Where it leads to no table, the link is kept aside.
TEST_F(ScoreFolder, ALinkAtTheTablesNameIsReplacedNotWrittenThrough) {
  const fs::path elsewhere = dir / "elsewhere";
  write_bytes(elsewhere, R"([{"name": "OLD", "score": 9}])");
  fs::create_symlink(elsewhere, file());
  ASSERT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(read_bytes(file()), R"([{"name": "OLD", "score": 9}, {"name": "ACE", "score": 5}])");
  EXPECT_EQ(read_bytes(elsewhere), R"([{"name": "OLD", "score": 9}])");

  fs::remove(file());
  fs::create_symlink(dir / "nowhere", file());
  testing::internal::CaptureStderr();
  ASSERT_TRUE(save_highscore(dir, "bob", 1));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_bytes(file()), R"([{"name": "BOB", "score": 1}])");
  EXPECT_EQ(kept_aside(dir).size(), 1u) << "the dangling link, kept aside";
}

// Root writes anywhere: this row runs as nobody in scores.unprivileged.
INSTANTIATE_TEST_SUITE_P(Highscores, SaveFailure,
                         testing::Values(FailRow{"ReadOnlyFolder",
                                                 [](const fs::path& dir) {
                                                   write_bytes(dir / SCORE_FILE,
                                                               R"([{"name": "OLD", "score": 1}])");
                                                   fs::permissions(dir, fs::perms::owner_read |
                                                                            fs::perms::owner_exec);
                                                   return dir;
                                                 },
                                                 EACCES, false}),
                         label_of<FailRow>);

// Another game entering its result holds the folder's lock; this one waits for its turn.
TEST_F(ScoreFolder, SaveWaitsWhileAnotherWriterHoldsTheLock) {
  write_bytes(file(), R"([{"name": "OTHER", "score": 7}])");
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  std::atomic<bool> released = false;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The other game's result lands just before it lets go.
    write_bytes(file(), R"([{"name": "OTHER", "score": 7}, {"name": "LATE", "score": 3}])");
    released = true;
    ::flock(folder, LOCK_UN);
  });
  EXPECT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_TRUE(released) << "the write went ahead while the lock was held";
  other.join();
  ::close(folder);
  EXPECT_EQ(load_highscores(dir), (Table{{"OTHER", 7}, {"ACE", 5}, {"LATE", 3}}));
}

// A game that keeps the lock past the wait costs this result, never the ones in the table: the
// result is not written without the lock, and one line says so.
TEST_F(ScoreFolder, SaveGivesUpOnALockHeldPastTheWait) {
  write_bytes(file(), R"([{"name": "OTHER", "score": 7}])");
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  const auto before = snapshot(dir);
  testing::internal::CaptureStderr();
  const bool saved = save_highscore(dir, "ace", 5, std::chrono::milliseconds(100));
  const std::string message = testing::internal::GetCapturedStderr();
  ::close(folder);
  EXPECT_FALSE(saved);
  EXPECT_EQ(snapshot(dir), before);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find((fs::canonical(dir) / SCORE_FILE).string()), std::string::npos) << message;
  EXPECT_NE(message.find("not stored"), std::string::npos) << message;
}

}  // namespace
