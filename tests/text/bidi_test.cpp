#include "text/bidi.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Hebrew shin, lamed, vav, final mem; alef, bet, gimel; Arabic seen, meem, yeh, reh; Arabic-Indic
// three and four.
const std::string SHALOM = "\u05e9\u05dc\u05d5\u05dd";
const std::string ALEF_BET_GIMEL = "\u05d0\u05d1\u05d2";
const std::string SAMIR = "\u0633\u0645\u064a\u0631";
const std::string ARABIC_34 = "\u0663\u0664";
const std::string ALEF = "\u05d0";
const std::string FSI(FIRST_STRONG_ISOLATE);
const std::string PDI(POP_DIRECTIONAL_ISOLATE);

struct Shown {
  std::string text;
  bool right_to_left;
  std::string script;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << '"' << s.text << "\" " << (s.right_to_left ? "RTL " : "LTR ") << s.script;
  }
};

constexpr bool LTR = false;
constexpr bool RTL = true;

struct Row {
  const char* what;
  std::string line;           // logical order, as typed
  std::vector<Shown> visual;  // the runs from left to right on screen
};

// Each row worked out by hand from the Bidirectional Algorithm's rules for a line at level 0:
// letters of Hebrew (R) and Arabic (AL, then R) go to level 1; European digits after them stay
// EN (rule W7 turns them into L only after an L) and Arabic-Indic digits are AN, both going to
// level 2; neutrals take the direction of the strong types on both sides when these agree, the
// line's level otherwise (N1, N2; EN and AN count as R there). Then every stretch at level 1 or
// more reads backwards, and the stretch at level 2 backwards once more (L2).
const Row ROWS[] = {
    {"the game's own words", "Press [ENTER] to Start", {{"Press [ENTER] to Start", LTR, "Latn"}}},
    {"a Latin name in the HUD",
     "PLAYER: ZO\u00cb | SCORE: 1230",
     {{"PLAYER: ZO\u00cb | SCORE: 1230", LTR, "Latn"}}},
    {"Latin then Cyrillic: the space goes with the letters before it",
     "Zo\u00eb \u0416\u0443\u043a",
     {{"Zo\u00eb ", LTR, "Latn"}, {"\u0416\u0443\u043a", LTR, "Cyrl"}}},
    {"a Hebrew name alone", SHALOM, {{SHALOM, RTL, "Hebr"}}},
    {"two Hebrew words: the space between them is theirs",
     SHALOM + " " + ALEF_BET_GIMEL,
     {{SHALOM + " " + ALEF_BET_GIMEL, RTL, "Hebr"}}},
    {"Hebrew then European digits: the digits stand to the left",
     ALEF_BET_GIMEL + "12",
     {{"12", LTR, "Zyyy"}, {ALEF_BET_GIMEL, RTL, "Hebr"}}},
    {"Arabic then Arabic-Indic digits: the digits stand to the left, in Arabic script",
     SAMIR + ARABIC_34,
     {{ARABIC_34, LTR, "Arab"}, {SAMIR, RTL, "Arab"}}},
    {"the HUD round a Hebrew name",
     "PLAYER: " + SHALOM + " | SCORE: 0",
     {{"PLAYER: ", LTR, "Latn"}, {SHALOM, RTL, "Hebr"}, {" | SCORE: 0", LTR, "Latn"}}},
    {"the HUD round a Hebrew name with digits: the separator is the line's",
     "PLAYER: " + ALEF_BET_GIMEL + "12 | SCORE: 0",
     {{"PLAYER: ", LTR, "Latn"},
      {"12", LTR, "Zyyy"},
      {ALEF_BET_GIMEL, RTL, "Hebr"},
      {" | SCORE: 0", LTR, "Latn"}}},
    {"the HUD with an empty name", "PLAYER:  | SCORE: 0", {{"PLAYER:  | SCORE: 0", LTR, "Latn"}}},
    {"the name entry's cursor stays at the line's end",
     "Name: " + SHALOM + "_",
     {{"Name: ", LTR, "Latn"}, {SHALOM, RTL, "Hebr"}, {"_", LTR, "Zyyy"}}},
    {"a table row not isolated: the dash and the score would read with the name",
     "1. " + SHALOM + " - 560",
     {{"1. ", LTR, "Zyyy"}, {"560", LTR, "Zyyy"}, {SHALOM + " - ", RTL, "Hebr"}}},
    // An isolate is one neutral among the line's words (rules X5c, X6a, BD13): the place, the
    // dash and the score stay at level 0 in the order typed, and the name inside reads in the
    // direction of its first letter, digits after Arabic letters being AN (W2), after Hebrew
    // letters EN (W7 finds R), both at level 2.
    {"an isolated Hebrew name in a table row",
     "1. " + FSI + SHALOM + PDI + " - 560",
     {{"1. " + FSI, LTR, "Zyyy"}, {SHALOM, RTL, "Hebr"}, {PDI + " - 560", LTR, "Zyyy"}}},
    {"an isolated Arabic letter and five digits: the digits read left of it, inside the name",
     "4. " + FSI + "\u0627" + "99999" + PDI + " - 0",
     {{"4. " + FSI, LTR, "Zyyy"},
      {"99999", LTR, "Zyyy"},
      {"\u0627", RTL, "Arab"},
      {PDI + " - 0", LTR, "Zyyy"}}},
    {"isolated digits before a Hebrew letter: the name reads from right to left",
     "5. " + FSI + "999999" + ALEF + PDI + " - 5",
     {{"5. " + FSI, LTR, "Zyyy"},
      {ALEF, RTL, "Hebr"},
      {"999999", LTR, "Zyyy"},
      {PDI + " - 5", LTR, "Zyyy"}}},
    {"an isolated Hebrew name with digits before and after",
     "1. " + FSI + "12" + ALEF_BET_GIMEL + "34" + PDI + " - 560",
     {{"1. " + FSI, LTR, "Zyyy"},
      {"34", LTR, "Zyyy"},
      {ALEF_BET_GIMEL, RTL, "Hebr"},
      {"12", LTR, "Zyyy"},
      {PDI + " - 560", LTR, "Zyyy"}}},
    {"an isolated Latin name with digits: with nothing right to left, one run as ever",
     "1. " + FSI + "12ZOE34" + PDI + " - 560",
     {{"1. " + FSI + "12ZOE34" + PDI + " - 560", LTR, "Latn"}}},
    {"the HUD round an isolated Arabic name with digits",
     "PLAYER: " + FSI + SAMIR + "12" + PDI + " | SCORE: 0",
     {{"PLAYER: " + FSI, LTR, "Latn"},
      {"12", LTR, "Zyyy"},
      {SAMIR, RTL, "Arab"},
      {PDI + " | SCORE: 0", LTR, "Latn"}}},
    {"shared characters at a line's start take the first letter's script, not the last one's",
     "12 Zo\u00eb \u0416\u0443\u043a",
     {{"12 Zo\u00eb ", LTR, "Latn"}, {"\u0416\u0443\u043a", LTR, "Cyrl"}}},
    {"a combining mark keeps its letter's run",
     "Zoe\u0308 \u0416\u0443\u043a",
     {{"Zoe\u0308 ", LTR, "Latn"}, {"\u0416\u0443\u043a", LTR, "Cyrl"}}},
    {"a character beyond the BMP is two UTF-16 units but one code point",
     "Zo\U0001F600" + SHALOM + "\U00010900\U00010901",
     {{"Zo\U0001F600", LTR, "Latn"}, {"\U00010900\U00010901", RTL, "Phnx"}, {SHALOM, RTL, "Hebr"}}},
    {"Latin, then Hebrew, then Arabic: two right-to-left scripts in one run, the later on the left",
     "A" + SHALOM + SAMIR,
     {{"A", LTR, "Latn"}, {SAMIR, RTL, "Arab"}, {SHALOM, RTL, "Hebr"}}},
    {"bytes that are no character read as U+FFFD, a neutral",
     "A\xff"
     "B",
     {{"A\xff"
       "B",
       LTR, "Latn"}}},
    {"an empty line", "", {}},
};

class VisualRuns : public testing::TestWithParam<Row> {};

TEST_P(VisualRuns, StandInTheOrderTheBidirectionalAlgorithmGives) {
  const Row& row = GetParam();
  std::vector<Shown> got;
  std::size_t covered = 0;
  for (const TextRun& run : visual_runs(row.line)) {
    ASSERT_LE(run.start + run.length, row.line.size());
    got.push_back({row.line.substr(run.start, run.length), run.right_to_left, run.script});
    covered += run.length;
  }
  EXPECT_EQ(got, row.visual);
  EXPECT_EQ(covered, row.line.size()) << "every byte is in exactly one run";
}

INSTANTIATE_TEST_SUITE_P(Lines, VisualRuns, testing::ValuesIn(ROWS));

// What a name holds cannot reach past it: its own isolates are closed inside it, a closing isolate
// it never opened is left out (it would close the line's isolate early), and what would end the
// line's paragraph is U+FFFD. Embeddings and overrides stay: the isolate's end ends them (X6a).
TEST(Isolated, NameIsOneIsolateWhateverItHolds) {
  struct Case {
    const char* what;
    std::string name, isolated;
  };
  const Case cases[] = {
      {"a Latin name", "ZOE", FSI + "ZOE" + PDI},
      {"an empty name", "", FSI + PDI},
      {"an override and an embedding are kept", "\u202eCBA\u202a", FSI + "\u202eCBA\u202a" + PDI},
      {"an isolate left open is closed", "A\u2067B", FSI + "A\u2067B" + PDI + PDI},
      {"a closed isolate stays as it is", "A\u2066B\u2069C", FSI + "A\u2066B\u2069C" + PDI},
      {"a closing isolate with no opening is left out", "A\u2069B", FSI + "AB" + PDI},
      {"paragraph and line ends, tabs and unit separators",
       "A\nB\rC\u2029D\tE\x1f"
       "F\u0085G",
       FSI + "A\uFFFDB\uFFFDC\uFFFDD\uFFFDE\uFFFDF\uFFFDG" + PDI},
      {"a NUL is kept for the drawing to show", std::string("A\0B", 3),
       FSI + std::string("A\0B", 3) + PDI},
      {"bytes that are no character",
       "A\xff"
       "B",
       FSI + "A\uFFFDB" + PDI},
  };
  for (const Case& c : cases) EXPECT_EQ(isolated(c.name), c.isolated) << c.what;
}

// Whatever a name holds, the words after it stay left to right at the line's level, in the order
// typed: the score after it is one run, its digits never turned round.
TEST(Isolated, NothingInANameReachesTheScoreAfterIt) {
  const std::string names[] = {
      "\u202eCBA",      "\u202bABC",          "\u2067\u05d0", "\u2069\u2069\u05d0",
      "\u05d0\u202e12", "\u061c\u0627\u200f", "\u202d\u05d0", std::string("\u05d0\0", 3),
      "\u2029\u05d0",   "\u05d0\u2028",
  };
  for (const std::string& name : names) {
    const std::string line = "1. " + isolated(name) + " - 560";
    const std::vector<TextRun> runs = visual_runs(line);
    ASSERT_FALSE(runs.empty());
    const TextRun& first = runs.front();
    const TextRun& last = runs.back();
    EXPECT_EQ(line.substr(first.start, 3), "1. ") << name;
    EXPECT_FALSE(first.right_to_left) << name;
    EXPECT_TRUE(line.substr(last.start, last.length).ends_with(PDI + " - 560")) << name;
    EXPECT_EQ(last.start + last.length, line.size()) << name;
    EXPECT_FALSE(last.right_to_left) << name;
  }
}

}  // namespace
