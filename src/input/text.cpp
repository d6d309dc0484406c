#include "input/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace {

// Calls visit(code point) for each code point; false as soon as the UTF-8 is invalid. Offsets
// are size_t, not ICU's int32_t, so that no text is too long to be walked.
template <typename Visit>
bool for_each_code_point(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
    if (!visit(c)) return false;
  }
  return true;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  return for_each_code_point(text, [](UChar32) { return true; });
}

char32_t next_code_point(std::string_view text, std::size_t& at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  UChar32 c = 0;
  U8_NEXT_OR_FFFD(bytes, at, text.size(), c);
  return static_cast<char32_t>(c);
}

bool is_letters_and_digits(std::string_view text) {
  if (text.empty()) return false;
  return for_each_code_point(
      text, [](UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0; });
}

bool is_letters(std::string_view text) {
  if (text.empty()) return false;
  return for_each_code_point(text, [](UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; });
}

int code_point_count(std::string_view text) {
  int count = 0;
  const bool valid = for_each_code_point(text, [&count](UChar32) {
    ++count;
    return true;
  });
  return valid ? count : -1;
}

std::string first_code_points(std::string_view text, int count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t end = 0;
  U8_FWD_N(bytes, end, length, count);
  return std::string(text.substr(0, static_cast<size_t>(end)));
}

void pop_code_point(std::string& text) {
  if (text.empty()) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t end = static_cast<int32_t>(text.size());
  U8_BACK_1(bytes, 0, end);
  text.resize(static_cast<size_t>(end));
}

std::string to_upper(std::string_view text) {
  // The HUD upper-cases the name every frame; a name in plain ASCII needs no ICU for that.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return out;
  }
  std::string out;
  icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::string to_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}
