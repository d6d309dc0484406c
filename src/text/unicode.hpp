#pragma once

// The game's Unicode: every text it handles (typed names and guesses, the table's names, what it
// draws) is UTF-8, walked, classified and case-mapped here. Invalid UTF-8 is never taken as
// typed text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The code point that starts at byte `at`, or a negative value for bytes that are no character,
// moving `at` past it; an ill-formed sequence is passed over up to its longest ill-formed start,
// as ICU does. `at` must be inside the text.
std::int32_t step_code_point(std::string_view text, std::size_t& at);

// The one walk along UTF-8 text: calls visit(code point, its bytes) for each code point in
// order, the code point negative for bytes that are no character, until visit returns false.
// Returns whether the walk reached the end.
template <typename Visit>
bool each_code_point(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::int32_t c = step_code_point(text, at);
    if (!visit(c, text.substr(start, at - start))) return false;
  }
  return true;
}

// True when the text is valid UTF-8 (surrogates and overlong forms are not); any length.
bool is_valid_utf8(std::string_view text);

// The code point that starts at byte `at`, moving `at` past it, with U+FFFD for bytes that are
// no character.
char32_t next_code_point(std::string_view text, std::size_t& at);

// True when the text is non-empty, valid UTF-8, and every code point is a letter of any script.
bool is_letters(std::string_view text);

// The kinds of code point the drawing of a line treats apart: a control character (C0, DEL, C1)
// has no glyph and would end a C string; a bidirectional control orders the line and is never
// seen; a default-ignorable one (a joiner, a variation selector) is the shaper's to hide.
bool is_control(char32_t code_point);
bool is_bidi_control(char32_t code_point);
bool is_default_ignorable(char32_t code_point);
// A combining mark (Mn, Mc, Me), drawn on the letter before it.
bool is_mark(char32_t code_point);

// True when the typed text may follow the name as it stands: valid UTF-8 of letters, numbers of
// any script and combining marks (Mn, Mc, Me), where a mark sits on a letter or number before it,
// in the name or earlier in the text. Empty text is not.
bool extends_name(std::string_view name, std::string_view text);

// Code points in valid UTF-8 text; -1 when the text is not valid UTF-8.
int code_point_count(std::string_view text);

// The text's first `count` code points (all of it when it is shorter); bytes that are no
// character count as one code point, as the walk takes them.
std::string first_code_points(std::string_view text, int count);

// Where each character of the text ends, in bytes, as a reader counts characters (Unicode's
// extended grapheme clusters: a letter with its marks is one); empty text has none.
std::vector<std::size_t> character_ends(std::string_view text);

// Removes the last code point; does nothing to an empty string.
void pop_code_point(std::string& text);

// Full Unicode case mapping, the same in every locale: one letter may become several ("ß" gives
// "SS"). Invalid UTF-8 comes back with U+FFFD in place of the bad bytes.
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);
