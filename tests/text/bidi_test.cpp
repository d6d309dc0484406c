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
    {"the menu's table: the place is the line's, the dash and score read with the name",
     "1. " + SHALOM + " - 560",
     {{"1. ", LTR, "Zyyy"}, {"560", LTR, "Zyyy"}, {SHALOM + " - ", RTL, "Hebr"}}},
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

}  // namespace
