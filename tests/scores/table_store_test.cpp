#include "scores/table_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "scores/score_folder.hpp"
#include "scores/table_rows.hpp"
#include "text/unicode.hpp"

// The store's cases that hold on every platform; table_store_posix_test.cpp and
// table_store_win_test.cpp add the rows and cases only their platform can set up.

namespace {

constexpr std::int64_t INT64_TOP = std::numeric_limits<std::int64_t>::max();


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
}

TEST_P(UnreadableTable, IsKeptAsideByTheNextSave) {
  const UnreadableRow& row = GetParam();
  if (row.needs_unprivileged && reads_and_writes_anything()) GTEST_SKIP() << "root reads anything";
  write_bytes(file(), row.bytes);
  fs::permissions(file(), row.mode);
  // As the file system keeps the mode (Windows keeps only whether the owner may write).
  const fs::perms mode = fs::status(file()).permissions();
  EXPECT_EQ(load_highscores(dir), Table{}) << "the menu shows an empty table meanwhile";

  testing::internal::CaptureStderr();
  EXPECT_TRUE(save_highscore(dir, "ace", 5));
  const std::string message = testing::internal::GetCapturedStderr();

  const auto kept = kept_aside(dir);
  ASSERT_EQ(kept.size(), 1u) << message;
  EXPECT_EQ(kept.begin()->second, row.bytes) << "the old bytes, exactly";
  EXPECT_EQ(read_bytes(file()), R"([{"name": "ACE", "score": 5}])");
  const fs::perms owner_read_write = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(fs::status(file()).permissions(), mode | owner_read_write)
      << std::oct << static_cast<unsigned>(fs::status(file()).permissions());
  EXPECT_EQ(snapshot(dir).size(), 2u) << "the table and the kept file, nothing else";

  const fs::path folder = fs::canonical(dir);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.rfind("gluttle: " + (folder / SCORE_FILE).string() + " ", 0), 0u) << message;
  EXPECT_NE(message.find((folder / kept.begin()->first).string()), std::string::npos) << message;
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
        UnreadableRow{"CutShort", R"([{"name": "AC)"},
        UnreadableRow{"NotJson", "\x01\x02", fs::perms::owner_read | fs::perms::owner_write},
        UnreadableRow{"AnObject", R"({"name": "ACE", "score": 1})"},
        UnreadableRow{"TenThousandEntries", "[" + repeat(R"({"name": "ACE", "score": 1}, )", 9999) +
                                                R"({"name": "ACE", "score": 1}])"}),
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


// Files the player keeps under the names a kept table would take, for this second and the next
// few, stay as they are: the damaged table takes a name of its own beside them.
TEST_F(ScoreFolder, AKeptTableNeverReplacesAFileOfItsName) {
  std::map<std::string, std::string> players;
  const std::time_t now = std::time(nullptr);
  for (std::time_t second = now; second < now + 3; ++second) {
    std::tm local{};
    std::array<char, 32> stamp{};
    const std::tm* found = std::localtime(&second);
    ASSERT_NE(found, nullptr);
    local = *found;
    ASSERT_NE(std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local), 0u);
    const std::string name = std::string(SCORE_FILE) + ".unreadable-" + stamp.data();
    for (const std::string& taken : {name, name + "-2"}) {
      players[taken] = "the player's " + taken;
      write_bytes(dir / taken, players[taken]);
    }
  }
  write_bytes(file(), "damaged,");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(save_highscore(dir, "ace", 5));
  const std::string message = testing::internal::GetCapturedStderr();

  auto kept = kept_aside(dir);
  for (const auto& [name, bytes] : players) {
    EXPECT_EQ(kept[name], bytes) << name << " was replaced; " << message;
    kept.erase(name);
  }
  ASSERT_EQ(kept.size(), 1u) << message;
  EXPECT_EQ(kept.begin()->second, "damaged,");
  EXPECT_NE(message.find(kept.begin()->first), std::string::npos) << message;
  EXPECT_EQ(read_bytes(file()), R"([{"name": "ACE", "score": 5}])");
}

TEST_P(SaveFailure, ReportsOneLineAndChangesNothing) {
  if (!GetParam().fails_for_root && reads_and_writes_anything()) {
    GTEST_SKIP() << "root writes anywhere";
  }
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
                            ENOTDIR, true}),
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

fs::file_time_type modified_time(const fs::path& path) { return fs::last_write_time(path); }

void set_modified_time(const fs::path& path, fs::file_time_type when) {
  fs::last_write_time(path, when);
}

// Rewrites the bytes in place, keeping the inode, the size and the modification time.
void rewrite_in_place(const fs::path& path, std::string_view bytes) {
  const fs::file_time_type modified = modified_time(path);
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
                   set_modified_time(f, fs::file_time_type::clock::from_sys(
                                            std::chrono::sys_seconds(std::chrono::seconds(1))));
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

