#pragma once

// The order in which a line's characters stand on screen. Text is kept and typed in logical
// order (the order it is written in); a reader of Hebrew or Arabic reads it from right to left,
// and digits among such letters read from left to right again. The game's own words are English,
// so every line it draws is a left-to-right line, into which a name of any script is set.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A stretch of a line that is drawn in one direction and one script.
struct TextRun {
  std::size_t start = 0;  // in bytes, into the line
  std::size_t length = 0;
  bool right_to_left = false;
  // ISO 15924 code ("Latn", "Hebr", "Arab"); "Zyyy" for a run of only digits, spaces and
  // punctuation, which belong to no script. Such characters inside a run of letters take the
  // letters' script.
  std::string script;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The line's runs from left to right on screen, as the Unicode Bidirectional Algorithm orders
// them in a left-to-right line; each run's own text stays in logical order. Bytes that are no
// character stand in for U+FFFD. Empty text has no runs.
std::vector<TextRun> visual_runs(std::string_view line);

// A name as a line sets it among the game's own words: one unit for the bidirectional algorithm,
// read in the direction of its first letter (a first-strong isolate), so that the place, the dash
// and the score beside it stay where they stand for a Latin name, whatever it holds. A stored name
// may hold anything: its own isolates are closed before it ends and a closing one it never opened
// is left out, so nothing in it reaches past it (its embeddings and overrides end with the
// isolate), and a character that would end or split the line's paragraph (a line or paragraph
// separator, a tab) stands as U+FFFD, as do bytes that are no character.
std::string isolated(std::string_view name);

// The isolate's brackets, which the drawing of a line leaves out with every other bidirectional
// control character.
inline constexpr std::string_view FIRST_STRONG_ISOLATE = "\u2068";
inline constexpr std::string_view POP_DIRECTIONAL_ISOLATE = "\u2069";
