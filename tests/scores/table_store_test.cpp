#include "scores/table_store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "scores/table_rows.hpp"
#include "text/unicode.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t INT64_TOP = std::numeric_limits<std::int64_t>::max();

void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file and folder under `root` with its contents: equal snapshots mean nothing was
// written, renamed or left behind.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    found[item.path().string()] = item.is_directory() ? "<folder>" : read_bytes(item.path());
  }
  return found;
}

// Each test gets its own empty folder, removed afterwards with whatever the test left in it.
class ScoreFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gluttle-scores-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  fs::path file() const { return dir / SCORE_FILE; }

  fs::path dir;
};

// The reader's size limit: a file past it is none of the game's tables, whatever it holds.
struct LoadRow {
  std::string label;
  std::string bytes;
  Table expected;
};

class LoadFile : public ScoreFolder, public testing::WithParamInterface<LoadRow> {};

TEST_P(LoadFile, IsReadUpToTheSizeLimit) {
  write_bytes(file(), GetParam().bytes);
  EXPECT_EQ(load_highscores(dir), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, LoadFile,
    testing::Values(LoadRow{"PaddedToTheSizeLimit",
                            R"([{"name": "ACE", "score": 1}])" + std::string(65536 - 29, ' '),
                            {{"ACE", 1}}},
                    LoadRow{"PastTheSizeLimit",
                            R"([{"name": "ACE", "score": 1}])" + std::string(65536 - 28, ' '),
                            {}}),
    label_of<LoadRow>);

TEST_F(ScoreFolder, LoadWithoutAUsableFileGivesAnEmptyTable) {
  EXPECT_EQ(load_highscores(dir), Table{}) << "no file";
  EXPECT_EQ(load_highscores(dir / "missing"), Table{}) << "no folder";

  fs::create_directory(file());
  write_bytes(file() / "inside", R"([{"name": "ACE", "score": 1}])");
  EXPECT_EQ(load_highscores(dir), Table{}) << "a folder of that name";

  // Opening a FIFO for reading would wait for a writer; the game does not.
  const fs::path other = dir / "other";
  fs::create_directory(other);
  ASSERT_EQ(::mkfifo((other / SCORE_FILE).c_str(), 0600), 0) << std::strerror(errno);
  EXPECT_EQ(load_highscores(other), Table{}) << "a FIFO of that name";
}

// Root reads anything, so tests/scores/unprivileged.sh runs this one as an ordinary user.
TEST_F(ScoreFolder, LoadOfAnUnreadableFileGivesAnEmptyTable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads anything";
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

// A table the game cannot read is not the game's to destroy: the first save after it moves its
// bytes aside, names both files in one line, and starts a new table with the result.
struct UnreadableRow {
  std::string label;
  std::string bytes;
  mode_t mode = 0644;
  bool needs_unprivileged = false;  // root reads anything
};

// The files beside the table that hold what stood at its name, by name.
std::map<std::string, std::string> kept_aside(const fs::path& dir) {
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

class UnreadableTable : public ScoreFolder, public testing::WithParamInterface<UnreadableRow> {};

TEST_P(UnreadableTable, IsKeptAsideByTheNextSave) {
  const UnreadableRow& row = GetParam();
  if (row.needs_unprivileged && ::geteuid() == 0) GTEST_SKIP() << "root reads anything";
  write_bytes(file(), row.bytes);
  ASSERT_EQ(::chmod(file().c_str(), row.mode), 0);
  EXPECT_EQ(load_highscores(dir), Table{}) << "the menu shows an empty table meanwhile";

  testing::internal::CaptureStderr();
  EXPECT_TRUE(save_highscore(dir, "ace", 5));
  const std::string message = testing::internal::GetCapturedStderr();

  const auto kept = kept_aside(dir);
  ASSERT_EQ(kept.size(), 1u) << message;
  EXPECT_EQ(kept.begin()->second, row.bytes) << "the old bytes, exactly";
  EXPECT_EQ(read_bytes(file()), R"([{"name": "ACE", "score": 5}])");
  EXPECT_EQ(permissions_of(file()), row.mode | 0600) << std::oct << permissions_of(file());
  EXPECT_EQ(snapshot(dir).size(), 2u) << "the table and the kept file, nothing else";

  const std::string folder = fs::canonical(dir).string() + "/";
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.rfind("gluttle: " + folder + SCORE_FILE + " ", 0), 0u) << message;
  EXPECT_NE(message.find(folder + kept.begin()->first), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, UnreadableTable,
    testing::Values(
        UnreadableRow{"TrailingComma", R"([{"name": "ACE", "score": 1},])"},
        UnreadableRow{"Latin1Byte",
                      "[{\"name\": \"Z\xf6"
                      "E\", \"score\": 1}]"},
        UnreadableRow{"ByteOrderMark", "\xEF\xBB\xBF[{\"name\": \"ACE\", \"score\": 1}]"},
        UnreadableRow{"TrailingNuls",
                      std::string(R"([{"name": "ACE", "score": 1}])") + std::string(4, '\0')},
        UnreadableRow{"CutShort", R"([{"name": "AC)"}, UnreadableRow{"NotJson", "\x01\x02", 0600},
        UnreadableRow{"AnObject", R"({"name": "ACE", "score": 1})"},
        UnreadableRow{"TenThousandEntries", "[" + repeat(R"({"name": "ACE", "score": 1}, )", 9999) +
                                                R"({"name": "ACE", "score": 1}])"},
        UnreadableRow{"NoReadPermission", R"([{"name": "ACE", "score": 1}])", 0, true}),
    label_of<UnreadableRow>);

// Each kept table has a name of its own: a later one never takes an earlier one's place.
TEST_F(ScoreFolder, KeptTablesNeverReplaceEachOther) {
  const std::vector<std::string> damaged = {"first,", "second,", "third,"};
  testing::internal::CaptureStderr();
  for (const std::string& bytes : damaged) {
    write_bytes(file(), bytes);
    ASSERT_TRUE(save_highscore(dir, "ace", 5));
  }
  testing::internal::GetCapturedStderr();
  std::vector<std::string> kept;
  for (const auto& [name, bytes] : kept_aside(dir)) kept.push_back(bytes);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, damaged);
}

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

struct FailRow {
  std::string label;
  // Prepares the folder and gives the directory to save into.
  std::function<fs::path(const fs::path&)> prepare;
  int expected_errno;
  bool fails_for_root;
};

class SaveFailure : public ScoreFolder, public testing::WithParamInterface<FailRow> {};

TEST_P(SaveFailure, ReportsOneLineAndChangesNothing) {
  if (!GetParam().fails_for_root && ::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const fs::path target = GetParam().prepare(dir);
  const auto before = snapshot(dir);

  testing::internal::CaptureStderr();
  const bool saved = save_highscore(target, "ace", 100);
  const std::string message = testing::internal::GetCapturedStderr();

  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_FALSE(saved);
  EXPECT_EQ(message.rfind("gluttle: ", 0), 0u) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.back(), '\n') << message;
  EXPECT_NE(message.find(std::strerror(GetParam().expected_errno)), std::string::npos) << message;
  EXPECT_EQ(snapshot(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, SaveFailure,
    testing::Values(FailRow{"ScoreFileIsAFolder",
                            [](const fs::path& dir) {
                              // Not empty, so that even root cannot rename a file over it.
                              fs::create_directory(dir / SCORE_FILE);
                              write_bytes(dir / SCORE_FILE / "kept", "kept");
                              return dir;
                            },
                            EISDIR, true},
                    FailRow{"NoSuchFolder", [](const fs::path& dir) { return dir / "missing"; },
                            ENOENT, true},
                    FailRow{"FolderIsAFile",
                            [](const fs::path& dir) {
                              write_bytes(dir / "plain", "plain");
                              return dir / "plain";
                            },
                            ENOTDIR, true},
                    FailRow{"ReadOnlyFolder",
                            [](const fs::path& dir) {
                              write_bytes(dir / SCORE_FILE, R"([{"name": "OLD", "score": 1}])");
                              fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                              return dir;
                            },
                            EACCES, false}),
    label_of<FailRow>);

// The game hands in its working folder as "."; the line names the table in full all the same.
TEST_F(ScoreFolder, FailedSaveNamesTheTableInFull) {
  fs::create_directory(file());
  write_bytes(file() / "kept", "kept");  // not empty, so that even root cannot rename over it
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  testing::internal::CaptureStderr();
  const bool saved = save_highscore(".", "ace", 100);
  const std::string message = testing::internal::GetCapturedStderr();
  fs::current_path(was);
  EXPECT_FALSE(saved);
  const std::string full = (fs::canonical(dir) / SCORE_FILE).string() + ": ";
  EXPECT_NE(message.find(" in " + full), std::string::npos) << message;
}

// The longest table the game writes is read back whole: the reader's size limit leaves room for
// it (HIGHSCORE_TABLE_MAX_BYTES).
TEST_F(ScoreFolder, LongestTableLoadsBack) {
  const std::string longest = repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS);
  for (std::size_t place = 0; place < HIGHSCORE_PLACES; ++place) {
    ASSERT_TRUE(save_highscore(dir, longest, INT64_TOP));
  }
  EXPECT_EQ(fs::file_size(file()), HIGHSCORE_TABLE_MAX_BYTES);
  EXPECT_EQ(load_highscores(dir), Table(HIGHSCORE_PLACES, HighScoreEntry{longest, INT64_TOP}));
}

// A writer killed between making its temporary file and renaming it leaves the file behind;
// the next write removes it, and nothing else: a player's own copies stay whatever their names.
struct LeftoverRow {
  std::string label;
  std::string name;
  bool folder;  // a folder of that name rather than a file
  bool removed;
};

class Leftover : public ScoreFolder, public testing::WithParamInterface<LeftoverRow> {};

TEST_P(Leftover, IsRemovedByTheNextWriteOnlyWhenAWriterMadeIt) {
  const fs::path path = dir / GetParam().name;
  if (GetParam().folder) {
    fs::create_directory(path);
  } else {
    write_bytes(path, "[{\"name\": \"HALF");
  }
  ASSERT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_EQ(fs::exists(path), !GetParam().removed);
  EXPECT_EQ(read_bytes(file()), R"([{"name": "ACE", "score": 5}])");
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, Leftover,
    testing::Values(
        LeftoverRow{"Temporary", ".highscores.json.gluttle-aB3xYz.tmp", false, true},
        LeftoverRow{"AllLetters", ".highscores.json.gluttle-abcdef.tmp", false, true},
        LeftoverRow{"DatedCopy", "highscores.json.202412", false, false},
        LeftoverRow{"NumberedCopy", "highscores.json.bak001", false, false},
        LeftoverRow{"UpperCaseCopy", "highscores.json.OLD123", false, false},
        LeftoverRow{"NamedCopy", "highscores.json.backup", false, false},
        LeftoverRow{"FiveCharacters", ".highscores.json.gluttle-aB3xY.tmp", false, false},
        LeftoverRow{"SevenCharacters", ".highscores.json.gluttle-aB3xYz1.tmp", false, false},
        LeftoverRow{"NotALetter", ".highscores.json.gluttle-aB3-Yz.tmp", false, false},
        LeftoverRow{"NoSuffix", ".highscores.json.gluttle-aB3xYz", false, false},
        LeftoverRow{"NotHidden", "highscores.json.gluttle-aB3xYz.tmp", false, false},
        LeftoverRow{"AFolder", ".highscores.json.gluttle-aB3xYz.tmp", true, false}),
    label_of<LeftoverRow>);

TEST_F(ScoreFolder, EveryLeftoverIsRemovedAtOnce) {
  for (const char* name :
       {".highscores.json.gluttle-a1aaaa.tmp", ".highscores.json.gluttle-b2bbbb.tmp",
        ".highscores.json.gluttle-c3cccc.tmp"}) {
    write_bytes(dir / name, "");
  }
  ASSERT_TRUE(save_highscore(dir, "ace", 5));
  EXPECT_EQ(snapshot(dir).size(), 1u);
}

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

// The menu's table: a change from outside shows at the next read, whatever it changed; an
// unchanged file is not read again.
struct CacheRow {
  std::string label;
  std::optional<std::string> before;  // nullopt: no file
  std::function<void(const fs::path& file)> change;
  Table after;
};

const std::string TABLE_A = R"([{"name": "A", "score": 1}])";
const std::string TABLE_B = R"([{"name": "B", "score": 2}])";  // as long as TABLE_A

timespec modified_time(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

void set_modified_time(const fs::path& path, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

// Rewrites the bytes in place, keeping the inode, the size and the modification time.
void rewrite_in_place(const fs::path& path, std::string_view bytes) {
  const timespec modified = modified_time(path);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  set_modified_time(path, modified);
}

class MenuCache : public ScoreFolder, public testing::WithParamInterface<CacheRow> {};

TEST_P(MenuCache, ShowsAChangeAtTheNextRead) {
  if (GetParam().before) write_bytes(file(), *GetParam().before);
  HighScoreCache cache(std::chrono::nanoseconds(0));  // every read counts as settled
  const Table before = load_highscores(dir);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(cache.table(dir), before);
  ASSERT_EQ(cache.reads(), 1u) << "an unchanged file is read once";

  GetParam().change(file());
  EXPECT_EQ(cache.table(dir), GetParam().after);
  EXPECT_EQ(cache.reads(), 2u);
  EXPECT_EQ(cache.table(dir), GetParam().after);
  EXPECT_EQ(cache.reads(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, MenuCache,
    testing::Values(
        CacheRow{"Created", {}, [](const fs::path& f) { write_bytes(f, TABLE_B); }, {{"B", 2}}},
        CacheRow{"Removed", TABLE_A, [](const fs::path& f) { fs::remove(f); }, {}},
        CacheRow{"ResultEntered",
                 TABLE_A,
                 [](const fs::path& f) { save_highscore(f.parent_path(), "b", 2); },
                 {{"B", 2}, {"A", 1}}},
        CacheRow{"GrownInPlace",
                 TABLE_A,
                 [](const fs::path& f) {
                   rewrite_in_place(f, TABLE_B.substr(0, TABLE_B.size() - 1) +
                                           R"(, {"name": "C", "score": 0}])");
                 },
                 {{"B", 2}, {"C", 0}}},
        // Another file of the same size and modification time.
        CacheRow{"RenamedOver",
                 TABLE_A,
                 [](const fs::path& f) {
                   const fs::path other = f.parent_path() / "other";
                   write_bytes(other, TABLE_B);
                   set_modified_time(other, modified_time(f));
                   fs::rename(other, f);
                 },
                 {{"B", 2}}},
        // Same inode, size and modification time: the change time still differs.
        CacheRow{"SameSizeSameTimeInPlace",
                 TABLE_A,
                 [](const fs::path& f) { rewrite_in_place(f, TABLE_B); },
                 {{"B", 2}}},
        CacheRow{"ZeroedInPlace",
                 TABLE_A,
                 [](const fs::path& f) { rewrite_in_place(f, std::string(TABLE_A.size(), '\0')); },
                 {}},
        CacheRow{"Repaired",
                 std::string(65537, ' '),
                 [](const fs::path& f) { write_bytes(f, TABLE_B); },
                 {{"B", 2}}},
        CacheRow{"Touched",
                 TABLE_A,
                 [](const fs::path& f) {
                   set_modified_time(f, {1, 0});
                 },
                 {{"A", 1}}}),
    label_of<CacheRow>);

// The menu's table is the table of the folder asked for: a cache asked for another folder reads
// that folder's file, and back again, even when both files agree in size and times.
TEST_F(ScoreFolder, MenuCacheReadsTheFolderAskedFor) {
  const fs::path other = dir / "other";
  fs::create_directory(other);
  write_bytes(file(), TABLE_A);
  write_bytes(other / SCORE_FILE, TABLE_B);
  set_modified_time(other / SCORE_FILE, modified_time(file()));
  HighScoreCache cache(std::chrono::nanoseconds(0));
  EXPECT_EQ(cache.table(dir), (Table{{"A", 1}}));
  EXPECT_EQ(cache.table(other), (Table{{"B", 2}}));
  EXPECT_EQ(cache.table(other), (Table{{"B", 2}}));
  EXPECT_EQ(cache.table(dir), (Table{{"A", 1}}));
  EXPECT_EQ(cache.table(fs::path(dir.string() + "/.")), (Table{{"A", 1}}));
}

// A hostile file costs one parse, however often the menu asks.
TEST_F(ScoreFolder, MenuCacheReadsAnUnchangedHostileFileOnce) {
  write_bytes(file(), std::string(30000, '[') + std::string(30000, ']'));
  HighScoreCache cache(std::chrono::nanoseconds(0));
  for (int frame = 0; frame < 600; ++frame) ASSERT_EQ(cache.table(dir), Table{});
  EXPECT_EQ(cache.reads(), 1u);
}

// Within a time stamp's granularity a second change can leave every stamp as it was, so a file
// changed just before a read is read again each time until it has settled.
TEST_F(ScoreFolder, MenuCacheRereadsAFileThatHasNotSettled) {
  write_bytes(file(), TABLE_A);
  HighScoreCache cache(std::chrono::hours(1));
  EXPECT_EQ(cache.table(dir), (Table{{"A", 1}}));
  EXPECT_EQ(cache.table(dir), (Table{{"A", 1}}));
  EXPECT_EQ(cache.reads(), 2u);

  // Here the change time differs, but the read is taken again whether it does or not.
  rewrite_in_place(file(), TABLE_B);
  EXPECT_EQ(cache.table(dir), (Table{{"B", 2}}));
  EXPECT_EQ(cache.reads(), 3u);
}

TEST_F(ScoreFolder, MenuCacheFollowsItsFolder) {
  const fs::path other = dir / "other";
  fs::create_directory(other);
  write_bytes(file(), TABLE_A);
  write_bytes(other / SCORE_FILE, TABLE_B);
  HighScoreCache cache(std::chrono::nanoseconds(0));
  EXPECT_EQ(cache.table(dir), (Table{{"A", 1}}));
  EXPECT_EQ(cache.table(other), (Table{{"B", 2}}));
  EXPECT_EQ(cache.table(dir / "missing"), Table{});
}

}  // namespace
