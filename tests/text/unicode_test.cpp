#include "text/unicode.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace {

struct Utf8Row {
  std::string label;
  std::string bytes;
  bool valid;
  std::vector<char32_t> code_points;  // bad sequences as U+FFFD, one per maximal bad part
};

class Utf8Text : public testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8Text, IsCheckedAndWalkedOneCodePointAtATime) {
  const Utf8Row& row = GetParam();
  EXPECT_EQ(is_valid_utf8(row.bytes), row.valid);
  EXPECT_EQ(code_point_count(row.bytes), row.valid ? static_cast<int>(row.code_points.size()) : -1);
  std::vector<char32_t> walked;
  std::size_t at = 0;
  while (at < row.bytes.size()) {
    const std::size_t before = at;
    walked.push_back(next_code_point(row.bytes, at));
    ASSERT_GT(at, before) << "the walk moves on";
  }
  EXPECT_EQ(at, row.bytes.size());
  EXPECT_EQ(walked, row.code_points);

  // The walk with bytes hands out the same code points (bad parts negative) in pieces that
  // make up the text, and cutting after n code points cuts after n of those pieces.
  std::vector<std::string> pieces;
  each_code_point(row.bytes, [&](std::int32_t c, std::string_view bytes) {
    EXPECT_EQ(c < 0 ? char32_t{0xfffd} : static_cast<char32_t>(c), row.code_points[pieces.size()]);
    pieces.emplace_back(bytes);
    return true;
  });
  ASSERT_EQ(pieces.size(), row.code_points.size());
  std::string first;
  for (std::size_t n = 0; n <= pieces.size(); ++n) {
    EXPECT_EQ(first_code_points(row.bytes, static_cast<int>(n)), first) << n;
    if (n < pieces.size()) first += pieces[n];
  }
  EXPECT_EQ(first, row.bytes);
  EXPECT_EQ(first_code_points(row.bytes, static_cast<int>(pieces.size()) + 3), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Text,
    testing::Values(
        Utf8Row{"Empty", "", true, {}}, Utf8Row{"Ascii", "A7\x7f", true, {'A', '7', 0x7f}},
        Utf8Row{"Nul", std::string("a\0b", 3), true, {'a', 0, 'b'}},
        Utf8Row{"EveryLength", "\u00cb\u4e2d\U0001F600", true, {0xcb, 0x4e2d, 0x1f600}},
        Utf8Row{"Highest", "\U0010FFFF", true, {0x10ffff}},
        Utf8Row{"StrayContinuation", "a\x80z", false, {'a', 0xfffd, 'z'}},
        Utf8Row{"BadByte", "\xff", false, {0xfffd}},
        Utf8Row{"Overlong", "\xc0\xaf", false, {0xfffd, 0xfffd}},
        Utf8Row{"EncodedSurrogate", "\xed\xa0\x80", false, {0xfffd, 0xfffd, 0xfffd}},
        Utf8Row{
            "PastTheLastCodePoint", "\xf4\x90\x80\x80", false, {0xfffd, 0xfffd, 0xfffd, 0xfffd}},
        // A sequence cut short is one bad part, and the next character survives it.
        Utf8Row{"CutShortBeforeAscii", "\xe4\xb8z", false, {0xfffd, 'z'}},
        Utf8Row{"CutShortAtTheEnd", "a\xf0\x9f\x98", false, {'a', 0xfffd}}),
    [](const testing::TestParamInfo<Utf8Row>& info) { return info.param.label; });

}  // namespace

TEST(ToUpper, FullCaseMappingOfAnyName) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"ada7", "ADA7"},
      {"Zo\u00eb", "ZO\u00cb"},
      {"stra\u00dfe", "STRASSE"},    // one letter becomes two
      {"a-b_c z{}~", "A-B_C Z{}~"},  // only letters change
      {"\xff"
       "ab",
       "\xef\xbf\xbd"
       "AB"},  // bad UTF-8 shows as U+FFFD
  };
  for (const auto& [name, upper] : cases) EXPECT_EQ(to_upper(name), upper) << name;
}

// Plain ASCII takes a short way round ICU; it must come out as ICU has it, character by
// character.
TEST(ToUpper, EveryAsciiCharacterAsIcuMapsIt) {
  for (int c = 0; c < 128; ++c) {
    const std::string text(1, static_cast<char>(c));
    std::string icu_upper;
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(icu_upper);
    EXPECT_EQ(to_upper(text), icu_upper) << "character " << c;
  }
}
