#include "scores/highscores.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

#include "input/text.hpp"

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
        LoadRow{"LoneSurrogateEscape", R"([{"name": "\ud83d", "score": 1}])", {}},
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
};

class SaveResult : public ScoreFolder, public testing::WithParamInterface<SaveRow> {};

TEST_P(SaveResult, WritesTheTableAsOneAsciiLine) {
  if (GetParam().before) write_bytes(file(), *GetParam().before);
  testing::internal::CaptureStderr();
  const bool saved = save_highscore(dir, GetParam().name, GetParam().score);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(saved);
  EXPECT_EQ(read_bytes(file()), GetParam().after);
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
        SaveRow{"NegativeCountsAsZero", {}, "neg", -5, R"([{"name": "NEG", "score": 0}])"}),
    label_of<SaveRow>);

struct FailRow {
  std::string label;
  // Prepares the folder and gives the directory to save into.
  std::function<fs::path(const fs::path&)> prepare;
  int expected_errno;
  bool fails_for_root;
};

// Named by label in test output, not dumped as bytes.
void PrintTo(const FailRow& row, std::ostream* out) { *out << row.label; }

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

}  // namespace
