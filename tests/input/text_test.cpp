#include "input/text.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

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
