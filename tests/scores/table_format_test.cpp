/*
 * Checks the text form of a high-score table in both directions, on strings in memory. Whole texts
 * and single elements go through parse_highscores and are compared, order included, with a
 * written-out table; read_highscores is asked the further question whether the text was a table at
 * all. Other rows run one full update, parsing the old text, entering a result and formatting
 * again, and compare the bytes. The randomised and growth tests feed each written text into the
 * next update and follow it with an expected table that never passes through text, so errors that
 * build up over several results show.
 */
#include "scores/table_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scores/expected_table.hpp"
#include "scores/table_rows.hpp"
#include "text/unicode.hpp"

namespace {

// The highest score an entry can hold, 9223372036854775807. The AboveInt64 row uses the number one
// higher, so the two rows together pin the limit exactly.
constexpr std::int64_t INT64_TOP = std::numeric_limits<std::int64_t>::max();

struct ParseRow {
  std::string label;
  std::string text;
  Table expected;
};

class ParseText : public testing::TestWithParam<ParseRow> {};

// The comparison covers order and length, so parsing must neither sort nor cut. An empty expected
// table does not tell an unreadable text from a list without usable entries; the ReadHighscores
// test draws that line.
TEST_P(ParseText, GivesTheUsableEntriesInTheTextsOrder) {
  EXPECT_EQ(parse_highscores(GetParam().text), GetParam().expected);
}

// Shared by two suites to show which step does what. Parsing gives back all seven entries as
// written; entering H with 20 sorts and cuts to E 90, A 70, G 70, B 20, C 20. H itself falls out,
// because it ranks below the older entries with the same score.
const std::string SEVEN_UNSORTED =
    R"([{"name": "B", "score": 20}, {"name": "A", "score": 70}, {"name": "C", "score": 20},)"
    R"( {"name": "D", "score": 0}, {"name": "E", "score": 90}, {"name": "F", "score": 5},)"
    R"( {"name": "G", "score": 70}])";

// Most rows expect nothing because the text as a whole fails: one undecodable name also loses the
// good entry "OK" beside it. ListOfOtherValues is valid JSON and comes out empty since no element
// is an entry. EscapesDecoded gives its length of 14 bytes because the name ends in a NUL, which a
// plain literal would lose: 2 for "zo", 2 for the accented letter, 4 for the emoji and 6 single
// bytes. DeeplyNested is a trap for a parser that uses call stack for each bracket.
INSTANTIATE_TEST_SUITE_P(
    Highscores, ParseText,
    testing::Values(
        ParseRow{"Empty", "", {}}, ParseRow{"NotJson", "high scores", {}},
        ParseRow{"Truncated", R"([{"name": "AC)", {}},
        ParseRow{"TwoValues", R"([{"name": "ACE", "score": 1}] [])", {}},
        ParseRow{"WhiteSpaceAround",
                 " \r\n\t[{\"name\": \"ACE\",\n  \"score\": 1230}]\n\n",
                 {{"ACE", 1230}}},
        ParseRow{"MoreThanFiveOutOfOrder",
                 SEVEN_UNSORTED,
                 {{"B", 20}, {"A", 70}, {"C", 20}, {"D", 0}, {"E", 90}, {"F", 5}, {"G", 70}}},
        ParseRow{"EscapesDecoded",
                 R"([{"name": "zo\u00cb \ud83d\ude00 \"\\\n\u0000", "score": 7}])",
                 {{std::string("zo\u00cb \U0001F600 \"\\\n\0", 14), 7}}},
        ParseRow{"AnObject", R"({"name": "ACE", "score": 1})", {}}, ParseRow{"ANumber", "42", {}},
        ParseRow{
            "ListOfOtherValues", R"([1, "ACE", null, true, [], [{"name": "A", "score": 1}]])", {}},
        ParseRow{"InvalidByteInName",
                 "[{\"name\": \"A\xff\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                 {}},
        ParseRow{"EncodedSurrogateInName",
                 "[{\"name\": \"A\xed\xa0\x80\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                 {}},
        ParseRow{"OverlongInName",
                 "[{\"name\": \"A\xc0\xaf\", \"score\": 1}, {\"name\": \"OK\", \"score\": 2}]",
                 {}},
        // Text that cannot be decoded, escaped or not, makes the file unreadable.
        ParseRow{"LoneSurrogateEscape", R"([{"name": "\ud83d", "score": 1}])", {}},
        ParseRow{"LoneLowSurrogateEscape",
                 R"([{"name": "OK", "score": 2}, {"name": "\ude00A", "score": 1}])",
                 {}},
        // Crash damage: the parser stops at a NUL as if the input ended there.
        ParseRow{"NulsAfterTheValue",
                 std::string(R"([{"name": "A", "score": 5}])") + std::string(2, '\0') + "junk",
                 {}},
        ParseRow{"OneNulAfterTheValue",
                 std::string(R"([{"name": "A", "score": 5}])") + std::string(1, '\0'),
                 {}},
        ParseRow{"NulBetweenElements",
                 std::string(R"([{"name": "A", "score": 5},)") + std::string(1, '\0') +
                     R"( {"name": "B", "score": 4}])",
                 {}},
        // Numbers that are no JSON stay no JSON, however large.
        ParseRow{"LeadingZeroPastADouble", R"([{"name": "A", "score": 01e400}])", {}},
        ParseRow{"TwoNumbersPastADouble", R"([{"name": "A", "score": 1e400-1e400}])", {}},
        ParseRow{"BareMinus", R"([{"name": "A", "score": -}])", {}},
        ParseRow{"ExponentWithoutDigits", R"([{"name": "A", "score": 1e}])", {}},
        ParseRow{"ByteOrderMark", "\xEF\xBB\xBF[{\"name\": \"ACE\", \"score\": 1}]", {}},
        ParseRow{"DeeplyNested", std::string(60000, '[') + std::string(60000, ']'), {}}),
    label_of<ParseRow>);

// One element between two good ones: a bad element costs only itself.
struct ElementRow {
  std::string label;
  // Raw JSON, spliced into the list unchanged, so it must be valid JSON by itself; otherwise the
  // two neighbours would be lost as well.
  std::string element;
  // Empty when the element must be dropped, otherwise the entry exactly as it must be read, with
  // no change of case.
  std::optional<HighScoreEntry> kept;
};

class ParseElement : public testing::TestWithParam<ElementRow> {};

TEST_P(ParseElement, IsKeptOnlyWithAStringNameAndAWholeNonNegativeScore) {
  // Good entries on both sides show that reading goes on after a bad element and that what came
  // before it is kept.
  const std::string text = R"([{"name": "FIRST", "score": 3}, )" + GetParam().element +
                           R"(, {"name": "LAST", "score": 1}])";
  // The expected table is built in text order, not by score. In the Int64Top row the largest score
  // therefore stays between 3 and 1.
  Table expected{{"FIRST", 3}};
  if (GetParam().kept) expected.push_back(*GetParam().kept);
  expected.push_back({"LAST", 1});
  EXPECT_EQ(parse_highscores(text), expected);
}

// Numbers too large for a double, such as 1e400, are valid JSON, so they cost one element at most,
// and nothing when they sit under a key that is not read. NumbersInTheName makes sure that digits
// inside a string, even after an escaped quote, are not treated as numbers. The name limit counts
// code points: 1,000 escaped emoji take 12,000 bytes of text and are kept, while 1,001 plain
// letters are dropped. A name that is too long loses its entry here, whereas entering a result
// cuts the name instead.
INSTANTIATE_TEST_SUITE_P(
    Highscores, ParseElement,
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

// What a store must keep rather than overwrite: a text that is no table at all, unlike an empty
// list or a list whose entries are all unusable.
TEST(ReadHighscores, TellsNoTableFromAnEmptyOne) {
  // The last text is a list whose two elements are both unusable. It still counts as a table, so
  // the result holds an empty Table and not nullopt.
  for (const char* table : {"[]", " [ ] ", R"([5, {"name": "A"}])"}) {
    EXPECT_EQ(read_highscores(table), Table{}) << table;
  }
  for (const char* none : {"", "[", "[1,]", "{}", "null", "\"[]\"", "\xEF\xBB\xBF[]", "[\xe9]"}) {
    EXPECT_EQ(read_highscores(none), std::nullopt) << none;
  }
  // Built with an explicit length, since a char pointer, as used in the loops above, would end
  // before the NUL and test plain "[]".
  EXPECT_EQ(read_highscores(std::string("[]\0", 3)), std::nullopt) << "[] and a NUL";
}

TEST(FormatHighscores, EmptyTableIsAnEmptyList) { EXPECT_EQ(format_highscores({}), "[]"); }

// The bound a reader of the table must take is the writer's longest table, to the byte.
TEST(FormatHighscores, LongestTableTakesTheMostBytes) {
  const Table longest(HIGHSCORE_PLACES,
                      {repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS), INT64_TOP});
  const std::string text = format_highscores(longest);
  EXPECT_EQ(text.size(), HIGHSCORE_TABLE_MAX_BYTES);
  EXPECT_EQ(parse_highscores(text), longest);
}

// One result entered in the table a text holds, and the table written again.
struct EnterRow {
  std::string label;
  // May be empty or damaged; both parse to an empty table, so the result then stands alone in the
  // output.
  std::string before;
  // As the player gives it, before upper-casing, cutting and the replacement of invalid bytes.
  std::string name;
  std::int64_t score;
  std::string after;
};

class EnterResult : public testing::TestWithParam<EnterRow> {};

TEST_P(EnterResult, WritesTheTableAsOneAsciiLine) {
  const EnterRow& row = GetParam();
  // Compares exact bytes, so spacing, key order and the choice of escapes are part of what is
  // fixed here.
  EXPECT_EQ(format_highscores(enter_highscore(parse_highscores(row.before), row.name, row.score)),
            row.after);
}

const std::string FULL_TABLE =
    R"([{"name": "A", "score": 600}, {"name": "B", "score": 500}, {"name": "C", "score": 400},)"
    R"( {"name": "D", "score": 300}, {"name": "E", "score": 200}])";

// Twenty entries of one score, named in their order: a sort that is not stable swaps equal
// entries only past sixteen of them.
std::string equal_scores(int from, int to) {
  // Builds the text in the writer's own layout, so it can serve as input and as expected output.
  // For example, equal_scores(10, 11) gives N10 and N11, each with score 5, separated by a comma
  // and a space.
  std::string text = "[";
  for (int n = from; n <= to; ++n) {
    if (n > from) text += ", ";
    text += R"({"name": "N)" + std::to_string(n) + R"(", "score": 5})";
  }
  return text + "]";
}

// Upper-casing applies to the entered name alone: in WhiteSpaceRewrittenOnOneLine the stored "ace"
// stays as it was while "b" becomes "B". Ties go below older entries, so a result equal to the
// fifth leaves a full table unchanged, and one of 210 pushes out the 200.
// LongNameCutAtWholeCodePoints enters 1 + 1,000 code points and keeps the accented letter and 999
// emoji, never half of a surrogate pair. The byte 0x7f is written raw, unlike the control
// characters below 0x20.
INSTANTIATE_TEST_SUITE_P(
    Highscores, EnterResult,
    testing::Values(
        EnterRow{"FirstResult", {}, "ace", 1230, R"([{"name": "ACE", "score": 1230}])"},
        EnterRow{"BelowExisting", R"([{"name": "ACE", "score": 1230}])", "maze42", 560,
                 R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}])"},
        EnterRow{"AboveExisting", R"([{"name": "MAZE42", "score": 560}])", "Ace", 1230,
                 R"([{"name": "ACE", "score": 1230}, {"name": "MAZE42", "score": 560}])"},
        EnterRow{"Diaeresis", {}, "zo\u00eb", 10, R"([{"name": "ZO\u00cb", "score": 10}])"},
        EnterRow{"BeyondBasicPlane",
                 {},
                 "\U0001F600a\U0001D4D0",
                 10,
                 R"([{"name": "\ud83d\ude00A\ud835\udcd0", "score": 10}])"},
        EnterRow{"SharpS", {}, "stra\u00dfe", 10, R"([{"name": "STRASSE", "score": 10}])"},
        EnterRow{"QuotesBackslashesControls",
                 {},
                 std::string("a\"b\\c/\b\f\n\r\t\x01\x1f\x7f\0", 15),
                 10,
                 "[{\"name\": \"A\\\"B\\\\C/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\", \"score\": "
                 "10}]"},
        EnterRow{"InvalidBytesInName", {}, "a\xff", 10, R"([{"name": "A\ufffd", "score": 10}])"},
        EnterRow{"FullTableEqualToFifth", FULL_TABLE, "new", 200, FULL_TABLE},
        EnterRow{"FullTableAboveFifth", FULL_TABLE, "new", 210,
                 R"([{"name": "A", "score": 600}, {"name": "B", "score": 500}, )"
                 R"({"name": "C", "score": 400}, {"name": "D", "score": 300}, )"
                 R"({"name": "NEW", "score": 210}])"},
        EnterRow{"FullTableTop", FULL_TABLE, "new", 5000,
                 R"([{"name": "NEW", "score": 5000}, {"name": "A", "score": 600}, )"
                 R"({"name": "B", "score": 500}, {"name": "C", "score": 400}, )"
                 R"({"name": "D", "score": 300}])"},
        EnterRow{"EqualScoreGoesBelowOlder",
                 R"([{"name": "A", "score": 300}, {"name": "B", "score": 100}])", "a", 300,
                 R"([{"name": "A", "score": 300}, {"name": "A", "score": 300}, )"
                 R"({"name": "B", "score": 100}])"},
        EnterRow{"TwentyEqualScoresKeepTheirOrder", equal_scores(10, 29), "new", 5,
                 equal_scores(10, 14)},
        EnterRow{"ZeroIntoShortTable", R"([{"name": "A", "score": 10}])", "z", 0,
                 R"([{"name": "A", "score": 10}, {"name": "Z", "score": 0}])"},
        EnterRow{"DamagedTextReplaced", R"([{"name": "AC)", "ace", 5,
                 R"([{"name": "ACE", "score": 5}])"},
        EnterRow{"WhiteSpaceRewrittenOnOneLine", "\n  [ {\"score\":1,\n \"name\":\"ace\"} ]\n", "b",
                 0, R"([{"name": "ace", "score": 1}, {"name": "B", "score": 0}])"},
        EnterRow{"LongUnsortedTableSortedAndCut", SEVEN_UNSORTED, "h", 20,
                 R"([{"name": "E", "score": 90}, {"name": "A", "score": 70}, )"
                 R"({"name": "G", "score": 70}, {"name": "B", "score": 20}, )"
                 R"({"name": "C", "score": 20}])"},
        EnterRow{
            "Int64Top", {}, "top", INT64_TOP, R"([{"name": "TOP", "score": 9223372036854775807}])"},
        EnterRow{"NegativeCountsAsZero", {}, "neg", -5, R"([{"name": "NEG", "score": 0}])"},
        EnterRow{"LongNameCut",
                 {},
                 repeat("a", 1001),
                 1,
                 R"([{"name": ")" + repeat("A", 1000) + R"(", "score": 1}])"},
        EnterRow{"LongNameCutAtWholeCodePoints",
                 {},
                 "\u00e9" + repeat("\U0001F600", 1000),
                 1,
                 R"([{"name": "\u00c9)" + repeat("\\ud83d\\ude00", 999) + R"(", "score": 1}])"}),
    label_of<EnterRow>);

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

// Draws up to six pieces, repeats allowed, so the empty name comes up too. The generator is taken
// by reference: a copy would hand out the same name again and again.
std::string random_name(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> length(0, 6);
  // Both ends of the distribution are included, hence the - 1 to stay inside the vector.
  std::uniform_int_distribution<std::size_t> piece(0, NAME_PIECES.size() - 1);
  std::string name;
  for (std::size_t n = length(rng); n > 0; --n) name += NAME_PIECES[piece(rng)];
  return name;
}

// Small scores make ties common; the extremes check the number's full range.
std::int64_t random_score(std::mt19937& rng) {
  // Each of the four kinds is equally likely. Plain full-range draws would almost never tie or hit
  // either end.
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: return std::uniform_int_distribution<std::int64_t>(0, 5)(rng);
    case 1: return 0;
    case 2: return INT64_TOP;
    default: return std::uniform_int_distribution<std::int64_t>(0, INT64_TOP)(rng);
  }
}

// A line break fails the check, so it also proves that the text is a single line. The range runs
// up to 0x7f because the writer leaves that byte unescaped.
bool is_printable_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c >= 0x20 && c <= 0x7f; });
}

TEST(TableFormat, EnteredTablesReadBackUpperCasedSortedAndCut) {
  // The fixed seed makes a failing round repeatable with the same standard library; the
  // distributions may give other values under another one.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    Table expected;
    // Up to nine results go past the table's five places, so rounds cover both short tables and
    // full ones that drop entries.
    const int results = std::uniform_int_distribution<int>(1, 9)(rng);
    for (int r = 0; r < results; ++r) {
      // Name and score are drawn in separate statements because the order in which function
      // arguments are evaluated is unspecified, and the sequence would depend on the compiler.
      const std::string name = random_name(rng);
      const std::int64_t score = random_score(rng);
      text = format_highscores(enter_highscore(parse_highscores(text), name, score));

      // The name is passed upper-cased but uncut, which suffices here: six pieces stay far below
      // the limit even where upper-casing turns one letter into two.
      expected = entered(expected, {to_upper(name), score});
      // Stops at the first difference, since later results build on this text and would fail as a
      // consequence.
      ASSERT_EQ(parse_highscores(text), expected) << "round " << round << ", result " << r;
      ASSERT_TRUE(is_printable_ascii(text)) << text;
    }
  }
}

// Names outside ASCII grow up to three times as they are escaped on the way out. Whatever a
// table the reader takes holds, and whatever long names are entered, the table written stays
// within the bound the store reads, and no result already in it is lost.
struct GrowthRow {
  std::string label;
  std::string text;
  Table read;  // what the parser takes from it
};

class EscapeGrowth : public testing::TestWithParam<GrowthRow> {};

TEST_P(EscapeGrowth, EveryWrittenTableReadsBack) {
  std::string text = GetParam().text;
  Table expected = GetParam().read;
  // Settles the starting point first: if the parser took something else from the text, the
  // comparisons in the loop would mean nothing.
  ASSERT_EQ(parse_highscores(text), expected);
  // Emoji have no upper case, so the same string serves as the entered name and as the expected
  // one.
  const std::string longest = repeat("\U0001F600", HIGHSCORE_NAME_MAX_CODE_POINTS);
  // Only 950 and 1000 beat GOOD's 900, so it can sink to third place and no lower. Starting from
  // GOOD alone, the table ends as 1000, 950, 900, 7, 3, with 2, 1 and 0 pushed out or turned away.
  for (const std::int64_t score : {950, 3, 1000, 2, 1, 0, 7}) {
    text = format_highscores(enter_highscore(parse_highscores(text), longest, score));
    expected = entered(expected, {longest, score});

    const Table table = parse_highscores(text);
    EXPECT_LE(text.size(), HIGHSCORE_TABLE_MAX_BYTES) << "after the result " << score;
    ASSERT_EQ(table, expected) << "after the result " << score;
    // Checked apart from the comparison above, so that losing the entry would show even if the
    // expected table had lost it too.
    EXPECT_NE(std::find(table.begin(), table.end(), HighScoreEntry{"GOOD", 900}), table.end());
  }
}

std::string raw_entry(std::string_view name, std::int64_t score) {
  return R"({"name": ")" + std::string(name) + R"(", "score": )" + std::to_string(score) + "}";
}

// In the first row the name of 6,000 code points is past the limit, so GOOD is the only entry
// read. The second fills the table with names exactly at the limit, whose code points take 4, 2, 6
// and 3 bytes in the input and 12, 6, 6 and 6 once written.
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

}  // namespace
