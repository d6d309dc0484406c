#include "text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>

#include "text/character_rules.hpp"

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// True when every code point is valid and has a general category in `categories` (ICU's masks).
bool all_in_categories(std::string_view text, std::uint32_t categories) {
  return each_code_point(text, [categories](std::int32_t c, std::string_view) {
    return c >= 0 && (U_GET_GC_MASK(c) & categories) != 0;
  });
}

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// ICU's C functions rather than UnicodeString and Locale, which would bring ICU's locale and
// resource code into the page for nothing: "" is the root locale, and bad bytes become U+FFFD
// both ways, as UnicodeString's fromUTF8 and toUTF8String do.
std::string map_case(std::string_view text, CaseMapping map) {
  if (text.empty() || text.size() > INT32_MAX / 3) return std::string(text);  // beyond ICU's reach
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  // UTF-8 never has fewer bytes than UTF-16 has units, and a unit becomes at most three bytes.
  std::u16string units(text.size(), u'\0');
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &error);
  units.resize(static_cast<std::size_t>(length));
  // Full case mapping may lengthen a text: ICU says by how much when the room is too small.
  std::u16string mapped(units.size() * 3, u'\0');
  for (int tries = 0; tries < 2; ++tries) {
    error = U_ZERO_ERROR;
    length = map(mapped.data(), static_cast<int32_t>(mapped.size()), units.data(),
                 static_cast<int32_t>(units.size()), "", &error);
    if (error != U_BUFFER_OVERFLOW_ERROR) break;
    mapped.assign(static_cast<std::size_t>(length), u'\0');
  }
  mapped.resize(static_cast<std::size_t>(length));
  std::string out(mapped.size() * 3, '\0');
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, mapped.data(),
                     static_cast<int32_t>(mapped.size()), 0xFFFD, nullptr, &error);
  if (U_FAILURE(error) != 0) return std::string(text);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

std::int32_t step_code_point(std::string_view text, std::size_t& at) {
  // Offsets are size_t, not ICU's int32_t, so that no text is too long to be walked.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  UChar32 c = 0;
  U8_NEXT(bytes, at, text.size(), c);
  return c;
}

bool is_valid_utf8(std::string_view text) {
  return each_code_point(text, [](std::int32_t c, std::string_view) { return c >= 0; });
}

char32_t next_code_point(std::string_view text, std::size_t& at) {
  const std::int32_t c = step_code_point(text, at);
  return c >= 0 ? static_cast<char32_t>(c) : REPLACEMENT_CHARACTER;
}

bool is_letters(std::string_view text) {
  return !text.empty() && all_in_categories(text, U_GC_L_MASK);
}

bool is_control(char32_t code_point) {
  return u_charType(static_cast<UChar32>(code_point)) == U_CONTROL_CHAR;
}

bool is_bidi_control(char32_t code_point) {
  return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_BIDI_CONTROL) != 0;
}

bool is_default_ignorable(char32_t code_point) {
  return u_hasBinaryProperty(static_cast<UChar32>(code_point),
                             UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

bool is_mark(char32_t code_point) {
  return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & U_GC_M_MASK) != 0;
}

bool extends_name(std::string_view name, std::string_view text) {
  // The name holds only what this took, and it never starts with a mark, so a name that is not
  // empty ends on something a mark may sit on.
  bool has_base = !name.empty();
  return !text.empty() && each_code_point(text, [&](std::int32_t c, std::string_view) {
    if (c < 0) return false;
    const std::uint32_t category = U_GET_GC_MASK(c);
    if ((category & U_GC_M_MASK) != 0) return has_base;
    has_base = true;
    return (category & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
  });
}

int code_point_count(std::string_view text) {
  int count = 0;
  const bool valid = each_code_point(text, [&count](std::int32_t c, std::string_view) {
    ++count;
    return c >= 0;
  });
  return valid ? count : -1;
}

std::string first_code_points(std::string_view text, int count) {
  std::size_t end = 0;
  int taken = 0;
  each_code_point(text, [&](std::int32_t, std::string_view bytes) {
    if (taken >= count) return false;
    ++taken;
    end += bytes.size();
    return true;
  });
  return std::string(text.substr(0, end));
}

std::vector<std::size_t> character_ends(std::string_view text) {
  std::vector<std::size_t> ends;
  if (text.empty() || character_ends_by_rules(text, ends)) return ends;
  // Without ICU's rules, a character is a code point and the marks after it, so that a letter
  // never loses its accent.
  each_code_point(text, [&, at = std::size_t{0}](std::int32_t c, std::string_view bytes) mutable {
    at += bytes.size();
    if (!ends.empty() && c >= 0 && is_mark(static_cast<char32_t>(c))) {
      ends.back() = at;
    } else {
      ends.push_back(at);
    }
    return true;
  });
  return ends;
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
  return map_case(text, u_strToUpper);
}

std::string to_lower(std::string_view text) { return map_case(text, u_strToLower); }
