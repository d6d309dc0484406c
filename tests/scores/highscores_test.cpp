#include "scores/highscores.hpp"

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
#include <ostream>
#include <random>
#include <thread>

#include "text/unicode.hpp"

namespace fs = std::filesystem;

inline void PrintTo(const HighScoreEntry& entry, std::ostream* out) {
  *out << testing::PrintToString(entry.name) << " " << entry.score;
}

namespace {

using Table = std::vector<HighScoreEntry>;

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

// A row's label names the test, so a failure points at its row.
template <typename Row>
std::string label_of(const testing::TestParamInfo<Row>& info) {
  return info.param.label;
}

// And names it in failure messages, where gtest would dump the row's bytes.
template <typename Row>
requires requires(const Row& row) { row.label; }
void PrintTo(const Row& row, std::ostream* out) { *out << row.label; }

struct LoadRow {
  std::string label;
  std::string bytes;
  Table expected;
};

class LoadFile : public ScoreFolder, public testing::WithParamInterface<LoadRow> {};

TEST_P(LoadFile, GivesTheUsableEntriesInTheFilesOrder) {
  write_bytes(file(), GetParam().bytes);
  EXPECT_EQ(load_highscores(dir), GetParam().expected);
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string SEVEN_UNSORTED =
    R"([{"name": "B", "score": 20}, {"name": "A", "score": 70}, {"name": "C", "score": 20},)"
    R"( {"name": "D", "score": 0}, {"name": "E", "score": 90}, {"name": "F", "score": 5},)"
    R"( {"name": "G", "score": 70}])";

INSTANTIATE_TEST_SUITE_P(
    Highscores, LoadFile,
    testing::Values(
        LoadRow{"Empty", "", {}}, LoadRow{"NotJson", "high scores", {}},
        LoadRow{"Truncated", R"([{"name": "AC)", {}},
        LoadRow{"TwoValues", R"([{"name": "ACE", "score": 1}] [])", {}},
        LoadRow{"WhiteSpaceAround",
                " \r\n\t[{\"name\": \"ACE\",\n  \"score\": 1230}]\n\n",
                {{"ACE", 1230}}},
        LoadRow{"MoreThanFiveOutOfOrder",
                SEVEN_UNSORTED,
                {{"B", 20}, {"A", 70}, {"C", 20}, {"D", 0}, {"E", 90}, {"F", 5}, {"G", 70}}},
        LoadRow{"EscapesDecoded",
                R"([{"name": "zo\u00cb \ud83d\ude00 \"\\\n\u0000", "score": 7}])",
                {{std::string("zo\u00cb \U0001F600 \"\\\n\0", 14), 7}}},
        LoadRow{"AnObject", R"({"name": "ACE", "score": 1})", {}}, LoadRow{"ANumber", "42", {}},
        LoadRow{
            "ListOfOtherValues", R"([1, "ACE", null, true, [], [{"name": "A", "score": 1}]])", {}},
        LoadRow{"InvalidByteInName",
                "[{\"name\": \"A\xff\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                {}},
        LoadRow{"EncodedSurrogateInName",
                "[{\"name\": \"A\xed\xa0\x80\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                {}},
        LoadRow{"OverlongInName",
                "[{\"name\": \"A\xc0\xaf\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                {}},
        // Text that cannot be decoded, escaped or not, makes the file unreadable.
        LoadRow{"LoneSurrogateEscape", R"([{"name": "\ud83d", "score": 1}])", {}},
        LoadRow{"LoneLowSurrogateEscape",
                R"([{"name": "OK", "score": 2}, {"name": "\ude00A", "score": 1}])",
                {}},
        // Crash damage: the parser stops at a NUL as if the input ended there.
        LoadRow{"NulsAfterTheValue",
                std::string(R"([{"name": "A", "score": 5}])") + std::string(2, '\0') + "junk",
                {}},
        LoadRow{"OneNulAfterTheValue",
                std::string(R"([{"name": "A", "score": 5}])") + std::string(1, '\0'),
                {}},
        LoadRow{"NulBetweenElements",
                std::string(R"([{"name": "A", "score": 5},)") + std::string(1, '\0') +
                    R"( {"name": "B", "score": 4}])",
                {}},
        // Numbers that are no JSON stay no JSON, however large.
        LoadRow{"LeadingZeroPastADouble", R"([{"name": "A", "score": 01e400}])", {}},
        LoadRow{"TwoNumbersPastADouble", R"([{"name": "A", "score": 1e400-1e400}])", {}},
        LoadRow{"BareMinus", R"([{"name": "A", "score": -}])", {}},
        LoadRow{"ExponentWithoutDigits", R"([{"name": "A", "score": 1e}])", {}},
        LoadRow{"ByteOrderMark", "\xEF\xBB\xBF[{\"name\": \"ACE\", \"score\": 1}]", {}},
        LoadRow{"DeeplyNested", std::string(60000, '[') + std::string(60000, ']'), {}},
        LoadRow{"PaddedToTheSizeLimit",
                R"([{"name": "ACE", "score": 1}])" + std::string(65536 - 29, ' '),
                {{"ACE", 1}}},
        LoadRow{"PastTheSizeLimit",
                R"([{"name": "ACE", "score": 1}])" + std::string(65536 - 28, ' '),
                {}}),
    label_of<LoadRow>);

// One element between two good ones: a bad element costs only itself.
struct ElementRow {
  std::string label;
  std::string element;
  std::optional<HighScoreEntry> kept;
};

class LoadElement : public ScoreFolder, public testing::WithParamInterface<ElementRow> {};

TEST_P(LoadElement, IsKeptOnlyWithAStringNameAndAWholeNonNegativeScore) {
  write_bytes(file(), R"([{"name": "FIRST", "score": 3}, )" + GetParam().element +
                          R"(, {"name": "LAST", "score": 1}])");
  Table expected{{"FIRST", 3}};
  if (GetParam().kept) expected.push_back(*GetParam().kept);
  expected.push_back({"LAST", 1});
  EXPECT_EQ(load_highscores(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, LoadElement,
    testing::Values(
        ElementRow{"NoScore", R"({"name": "ACE"})", {}},
        ElementRow{"NoName", R"({"score": 5})", {}},
        ElementRow{"ScoreAsString", R"({"name": "ACE", "score": "5"})", {}},
        ElementRow{"ScoreNull", R"({"name": "ACE", "score": null})", {}},
        ElementRow{"ScoreBoolean", R"({"name": "ACE", "score": true})", {}},
        ElementRow{"Negative", R"({"name": "ACE", "score": -1})", {}},
        ElementRow{"Fractional", R"({"name": "ACE", "score": 12.5})", {}},
        ElementRow{"WholeButFloat", R"({"name": "ACE", "score": 12.0})", {}},
        ElementRow{"Exponent", R"({"name": "ACE", "score": 1e3})", {}},
        ElementRow{"AboveInt64", R"({"name": "ACE", "score": 9223372036854775808})", {}},
        ElementRow{"AboveUint64", R"({"name": "ACE", "score": 18446744073709551616})", {}},
        ElementRow{"PastADouble", R"({"name": "ACE", "score": 1e400})", {}},
        ElementRow{"NegativePastADouble", R"({"name": "ACE", "score": -1.5E+400})", {}},
        ElementRow{"IntegerPastADouble",
                   R"({"name": "ACE", "score": 1)" + std::string(400, '0') + "}",
                   {}},
        ElementRow{"NamePastADouble", R"({"name": 1e400, "score": 5})", {}},
        ElementRow{"ElementPastADouble", "1e400", {}},
        ElementRow{"OtherKeyPastADouble", R"({"name": "ACE", "score": 2, "level": [1e400]})",
                   HighScoreEntry{"ACE", 2}},
        ElementRow{"NumbersInTheName", R"({"name": "1e400 \" -12.5 \\", "score": 3})",
                   HighScoreEntry{"1e400 \" -12.5 \\", 3}},
        ElementRow{"NameAtTheLimit",
                   R"({"name": ")" + repeat("\\ud83d\\ude00", 1000) + R"(", "score": 4})",
                   HighScoreEntry{repeat("\U0001F600", 1000), 4}},
        ElementRow{"NamePastTheLimit",
                   R"({"name": ")" + repeat("\\ud83d\\ude00", 1001) + R"(", "score": 4})",
                   {}},
        ElementRow{
            "RawNamePastTheLimit", R"({"name": ")" + repeat("a", 1001) + R"(", "score": 4})", {}},
        ElementRow{"NameNumber", R"({"name": 5, "score": 5})", {}},
        ElementRow{"NameNull", R"({"name": null, "score": 5})", {}},
        ElementRow{"NameList", R"({"name": ["ACE"], "score": 5})", {}},
        ElementRow{"AString", R"("ACE")", {}}, ElementRow{"ANumber", "5", {}},
        ElementRow{"AList", R"(["ACE", 5])", {}},
        ElementRow{"Int64Top", R"({"score": 9223372036854775807, "name": "TOP"})",
                   HighScoreEntry{"TOP", INT64_TOP}},
        ElementRow{"Zero", R"({"name": "NIL", "score": 0})", HighScoreEntry{"NIL", 0}},
        ElementRow{"MinusZero", R"({"name": "NIL", "score": -0})", HighScoreEntry{"NIL", 0}},
        ElementRow{"EmptyName", R"({"name": "", "score": 2})", HighScoreEntry{"", 2}},
        ElementRow{"LowerCaseAsWritten", R"({"name": "ace", "score": 2})",
                   HighScoreEntry{"ace", 2}},
        ElementRow{"ExtraKeysDropped", R"({"level": 3, "name": "ACE", "score": 2, "when": "x"})",
                   HighScoreEntry{"ACE", 2}}),
    label_of<ElementRow>);

TEST_F(ScoreFolder, LoadWithoutAUsableFileGivesAnEmptyTable) {
  EXPECT_EQ(load_highscores(dir), Table{}) << "no file";
  EXPECT_EQ(load_highscores(dir / "missing"), Table{}) << "no folder";

  fs::create_directory(file());
  write_bytes(file() / "inside", R"([{"name": "ACE", "score": 1}])");
  EXPECT_EQ(load_highscores(dir), Table{}) << "a folder of that name";
}

TEST(FormatHighscores, EmptyTableIsAnEmptyList) { EXPECT_EQ(format_highscores({}), "[]"); }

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

const std::string FULL_TABLE =
    R"([{"name": "A", "score": 600}, {"name": "B", "score": 500}, {"name": "C", "score": 400},)"
    R"( {"name": "D", "score": 300}, {"name": "E", "score": 200}])";

INSTANTIATE_TEST_SUITE_P(
    Highscores, SaveResult,
    testing::Values(
        SaveRow{"FirstResult", {}, "ace", 1230, R"([{"name": "ACE", "score": 1230}])"},
        SaveRow{"BelowExisting", R"([{"name": "ACE", "score": 1230}])", "maze42", 560,
                R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}])"},
        SaveRow{"AboveExisting", R"([{"name": "MAZE42", "score": 560}])", "Ace", 1230,
                R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}])"},
        SaveRow{"Diaeresis", {}, "zo\u00eb", 10, R"([{"name": "ZO\u00cb", "score": 10}])"},
        SaveRow{"BeyondBasicPlane",
                {},
                "\U0001F600a\U0001D4D0",
                10,
                R"([{"name": "\ud83d\ude00A\ud835\udcd0", "score": 10}])"},
        SaveRow{"SharpS", {}, "stra\u00dfe", 10, R"([{"name": "STRASSE", "score": 10}])"},
        SaveRow{"QuotesBackslashesControls",
                {},
                std::string("a\"b\\c/\b\f\n\r\t\x01\x1f\x7f\0", 15),
                10,
                "[{\"name\": \"A\\\"B\\\\C/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\", \"score\": "
                "10}]"},
        SaveRow{"InvalidBytesInName", {}, "a\xff", 10, R"([{"name": "A\ufffd", "score": 10}])"},
        SaveRow{"FullTableEqualToFifth", FULL_TABLE, "new", 200, FULL_TABLE},
        SaveRow{"FullTableAboveFifth", FULL_TABLE, "new", 210,
                R"([{"name": "A", "score": 600}, {"name": "B", "score": 500}, )"
                R"({"name": "C", "score": 400}, {"name": "D", "score": 300}, )"
                R"({"name": "NEW", "score": 210}])"},
        SaveRow{"FullTableTop", FULL_TABLE, "new", 5000,
                R"([{"name": "NEW", "score": 5000}, {"name": "A", "score": 600}, )"
                R"({"name": "B", "score": 500}, {"name": "C", "score": 400}, )"
                R"({"name": "D", "score": 300}])"},
        SaveRow{"EqualScoreGoesBelowOlder",
                R"([{"name": "A", "score": 300}, {"name": "B", "score": 100}])", "a", 300,
                R"([{"name": "A", "score": 300}, {"name": "A", "score": 300}, )"
                R"({"name": "B", "score": 100}])"},
        SaveRow{"ZeroIntoShortTable", R"([{"name": "A", "score": 10}])", "z", 0,
                R"([{"name": "A", "score": 10}, {"name": "Z", "score": 0}])"},
        SaveRow{"DamagedFileReplaced", R"([{"name": "AC)", "ace", 5,
                R"([{"name": "ACE", "score": 5}])"},
        SaveRow{"WhiteSpaceRewrittenOnOneLine", "\n  [ {\"score\":1,\n \"name\":\"ace\"} ]\n", "b",
                0, R"([{"name": "ace", "score": 1}, {"name": "B", "score": 0}])"},
        SaveRow{"LongUnsortedFileSortedAndCut", SEVEN_UNSORTED, "h", 20,
                R"([{"name": "E", "score": 90}, {"name": "A", "score": 70}, )"
                R"({"name": "G", "score": 70}, {"name": "B", "score": 20}, )"
                R"({"name": "C", "score": 20}])"},
        SaveRow{
            "Int64Top", {}, "top", INT64_TOP, R"([{"name": "TOP", "score": 9223372036854775807}])"},
        SaveRow{"NegativeCountsAsZero", {}, "neg", -5, R"([{"name": "NEG", "score": 0}])"},
        SaveRow{"LongNameCut",
                {},
                repeat("a", 1001),
                1,
                R"([{"name": ")" + repeat("A", 1000) + R"(", "score": 1}])"},
        SaveRow{"LongNameCutAtWholeCodePoints",
                {},
                "\u00e9" + repeat("\U0001F600", 1000),
                1,
                R"([{"name": "\u00c9)" + repeat("\\ud83d\\ude00", 999) + R"(", "score": 1}])"},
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
        SaveRow{"KeepsModeOfADamagedFile", "\x01\x02", "b", 1, R"([{"name": "B", "score": 1}])",
                0600, 022, 0600}),
    label_of<SaveRow>);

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

// Pieces of names across scripts and the characters JSON must escape, one code point each.
const std::vector<std::string> NAME_PIECES = {
    "a",
    "Z",
    "7",
    " ",
    "\"",
    "\\",
    "/",
    "\x01",
    "\n",
    "\t",
    "\x1f",
    "\x7f",
    std::string(1, '\0'),
    "\u00e9",
    "\u00df",
    "\u0130",
    "\u03c3",
    "\u0436",
    "\u05d0",
    "\u4e2d",
    "\ufb00",
    "\ufeff",
    "\uffff",
    "\U0001F600",
    "\U0001D4D0",
    "\U0010FFFF",
};

std::string random_name(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> length(0, 6);
  std::uniform_int_distribution<std::size_t> piece(0, NAME_PIECES.size() - 1);
  std::string name;
  for (std::size_t n = length(rng); n > 0; --n) name += NAME_PIECES[piece(rng)];
  return name;
}

// Small scores make ties common; the extremes check the number's full range.
std::int64_t random_score(std::mt19937& rng) {
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: return std::uniform_int_distribution<std::int64_t>(0, 5)(rng);
    case 1: return 0;
    case 2: return INT64_TOP;
    default: return std::uniform_int_distribution<std::int64_t>(0, INT64_TOP)(rng);
  }
}

TEST_F(ScoreFolder, SavedTablesLoadBackUpperCasedSortedAndCut) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    fs::remove(file());
    Table expected;
    const int saves = std::uniform_int_distribution<int>(1, 9)(rng);
    for (int s = 0; s < saves; ++s) {
      const std::string name = random_name(rng);
      const std::int64_t score = random_score(rng);
      ASSERT_TRUE(save_highscore(dir, name, score));

      expected.push_back({to_upper(name), score});
      std::stable_sort(expected.begin(), expected.end(),
                       [](const auto& a, const auto& b) { return a.score > b.score; });
      if (expected.size() > HIGHSCORE_PLACES) expected.resize(HIGHSCORE_PLACES);
      ASSERT_EQ(load_highscores(dir), expected) << "round " << round << ", save " << s;

      const std::string bytes = read_bytes(file());
      ASSERT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c >= 0x20 && c <= 0x7f;
      })) << bytes;
    }
  }
}

// Names outside ASCII grow up to three times as they are escaped on the way out. Whatever a
// table the reader takes holds, and whatever long names are entered, the file written stays
// one the reader takes, and no result already in it is lost.
struct GrowthRow {
  std::string label;
  std::string bytes;
  Table read;  // what the reader takes from it
};

class EscapeGrowth : public ScoreFolder, public testing::WithParamInterface<GrowthRow> {};

TEST_P(EscapeGrowth, EverySavedTableReadsBack) {
  write_bytes(file(), GetParam().bytes);
  Table expected = GetParam().read;
  ASSERT_EQ(load_highscores(dir), expected);
  const std::string longest = repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS);
  for (const std::int64_t score : {950, 3, 1000, 2, 1, 0, 7}) {
    ASSERT_TRUE(save_highscore(dir, longest, score));
    expected.push_back({longest, score});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    if (expected.size() > HIGHSCORE_PLACES) expected.resize(HIGHSCORE_PLACES);

    const Table table = load_highscores(dir);
    EXPECT_LE(fs::file_size(file()), 65536u) << "after the save of " << score;
    ASSERT_EQ(table, expected) << "after the save of " << score;
    EXPECT_NE(std::find(table.begin(), table.end(), HighScoreEntry{"GOOD", 900}), table.end());
  }
}

std::string raw_entry(std::string_view name, std::int64_t score) {
  return R"({"name": ")" + std::string(name) + R"(", "score": )" + std::to_string(score) + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Highscores, EscapeGrowth,
    testing::Values(
        // 24,058 bytes as raw UTF-8, three times that once escaped: the long name is no entry.
        GrowthRow{
            "SixThousandEmoji",
            "[" + raw_entry("GOOD", 900) + ", " + raw_entry(repeat("\U0001F600", 6000), 5) + "]",
            {{"GOOD", 900}}},
        GrowthRow{"FourNamesAtTheLimit",
                  "[" + raw_entry("GOOD", 900) + ", " +
                      raw_entry(repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS), 800) + ", " +
                      raw_entry(repeat("\u00e9", HIGHSCORE_NAME_MAX_CODE_POINTS), 700) + ", " +
                      raw_entry(repeat("\\u0001", HIGHSCORE_NAME_MAX_CODE_POINTS), 600) + ", " +
                      raw_entry(repeat("\u4e2d", HIGHSCORE_NAME_MAX_CODE_POINTS), 500) + "]",
                  {{"GOOD", 900},
                   {repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS), 800},
                   {repeat("\u00e9", HIGHSCORE_NAME_MAX_CODE_POINTS), 700},
                   {repeat("\x01", HIGHSCORE_NAME_MAX_CODE_POINTS), 600},
                   {repeat("\u4e2d", HIGHSCORE_NAME_MAX_CODE_POINTS), 500}}}),
    label_of<GrowthRow>);

// A writer killed between making its temporary file and renaming it leaves the file behind;
// the next write removes it, and nothing else.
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
    testing::Values(LeftoverRow{"Temporary", "highscores.json.aB3xYz", false, true},
                    LeftoverRow{"AllDigits", "highscores.json.123456", false, true},
                    LeftoverRow{"NoDigit", "highscores.json.backup", false, false},
                    LeftoverRow{"FiveCharacters", "highscores.json.aB3xY", false, false},
                    LeftoverRow{"SevenCharacters", "highscores.json.aB3xYz1", false, false},
                    LeftoverRow{"NotALetter", "highscores.json.aB3-Yz", false, false},
                    LeftoverRow{"OtherTable", "scores.json.aB3xYz", false, false},
                    LeftoverRow{"NoDot", "highscores.jsonaB3xYz1", false, false},
                    LeftoverRow{"AFolder", "highscores.json.aB3xYz", true, false}),
    label_of<LeftoverRow>);

TEST_F(ScoreFolder, EveryLeftoverIsRemovedAtOnce) {
  for (const char* name :
       {"highscores.json.a1aaaa", "highscores.json.b2bbbb", "highscores.json.c3cccc"}) {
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
