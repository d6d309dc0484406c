#pragma once

// Unicode helpers for typed text (UTF-8). Invalid UTF-8 is never taken as typed text.

#include <cstddef>
#include <string>
#include <string_view>

// True when the text is valid UTF-8 (surrogates and overlong forms are not); any length.
bool is_valid_utf8(std::string_view text);

// The code point that starts at byte `at`, moving `at` past it. An ill-formed sequence gives
// U+FFFD and moves past its longest ill-formed start, as ICU does. `at` must be inside the text.
char32_t next_code_point(std::string_view text, std::size_t& at);

// True when the text is non-empty, valid UTF-8, and every code point is a letter or a number
// of any script.
bool is_letters_and_digits(std::string_view text);

// True when the text is non-empty, valid UTF-8, and every code point is a letter of any script.
bool is_letters(std::string_view text);

// Code points in valid UTF-8 text; -1 when the text is not valid UTF-8.
int code_point_count(std::string_view text);

// The text's first `count` code points (all of it when it is shorter).
std::string first_code_points(std::string_view text, int count);

// Removes the last code point; does nothing to an empty string.
void pop_code_point(std::string& text);

// Full Unicode case mapping, the same in every locale: one letter may become several ("ß" gives
// "SS"). Invalid UTF-8 comes back with U+FFFD in place of the bad bytes.
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);
