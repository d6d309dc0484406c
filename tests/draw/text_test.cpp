#include "draw/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "draw/draw.hpp"
#include "support.hpp"
#include "text/bidi.hpp"
#include "text/unicode.hpp"
#include "text_kit.hpp"

// Whatever the game's face draws by itself goes through SDL_ttf in one piece, as it always has:
// every existing picture stays the same to the pixel, a name isolated among the words included.
TEST(Text, TextTheFaceCoversIsRenderedInOnePiece) {
  Fonts& fonts = test_fonts();
  struct Case {
    TTF_Font* face;
    std::string text;
    Color color;
  };
  const Case cases[] = {
      {fonts.title_font(), "GLUTTLE: VEXILUNE", YELLOW},
      {fonts.font(), "Press [ENTER] to Start", GREEN},
      // Shaped as Latin, Nimbus Mono PS would join the "ff".
      {fonts.font(), "Sound Effects [M]: ON", CYAN},
      {fonts.font(), "PLAYER: ZO\u00cb | SCORE: 1230", WHITE},
      {fonts.font(), "1. STRASSE - 560", WHITE},
      {fonts.font(), LATIN_AND_CYRILLIC + " \u03a9\u03bc\u03ad\u03b3\u03b1", CYAN},
      {fonts.title_font(), "[ _ _ _ _ ]", YELLOW},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        differing(written(fonts, c.face, c.text, c.color), rendered_whole(c.face, c.text, c.color)),
        0)
        << c.text;
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(c.face, c.text.c_str(), &w, &h), 0);
    EXPECT_EQ(text_width(fonts, c.face, c.text), w) << c.text;
  }
  // The same lines with a name isolated in them, as the HUD and the menu's table write them.
  const std::pair<std::string, std::string> lines[] = {
      {"PLAYER: " + isolated("ZO\u00cb") + " | SCORE: 1230", "PLAYER: ZO\u00cb | SCORE: 1230"},
      {"1. " + isolated("STRASSE") + " - 560", "1. STRASSE - 560"},
      {"Name: " + isolated(LATIN_AND_CYRILLIC) + "_", "Name: " + LATIN_AND_CYRILLIC + "_"},
      {"Name: " + isolated("") + "_", "Name: _"},
  };
  for (const auto& [line, as_before] : lines) {
    EXPECT_EQ(differing(written(fonts, fonts.font(), line, WHITE),
                        rendered_whole(fonts.font(), as_before, WHITE)),
              0)
        << as_before;
    EXPECT_EQ(text_width(fonts, fonts.font(), line), text_width(fonts, fonts.font(), as_before));
  }
}

// The width of a digit in the face, which is a missing character's box.
int digit_advance(TTF_Font* face) {
  int advance = 0;
  TTF_GlyphMetrics32(face, '0', nullptr, nullptr, nullptr, nullptr, &advance);
  return advance;
}

// True when some pixel in columns [from, to) is exactly the colour: the box is drawn solid.
bool has_colour(const Surface& s, int from, int to, Color color) {
  for (int y = 0; y < H; ++y)
    for (int x = from; x < to; ++x)
      if (pixel_at(s.get(), x, y) == color) return true;
  return false;
}

// With no face for the missing letters, the letters the game's face has are drawn as before,
// and each missing one is a box a digit wide in the text's colour, never blank.
TEST(Text, WithoutAFallbackFaceMissingLettersAreBoxes) {
  Fonts fonts = without_fallback();
  ASSERT_TRUE(fonts.loaded());
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    SCOPED_TRACE(face == fonts.font() ? "font" : "title_font");
    const Surface s = written(fonts, face, MIXED, GREEN);
    const int split = X + text_width(fonts, face, LATIN_AND_CYRILLIC);
    const int box = digit_advance(face);
    EXPECT_EQ(text_width(fonts, face, MIXED), split - X + 4 * box);
    int fewest = W * H;
    for (int dy = -12; dy <= 12; ++dy) {
      const Surface alone = rendered_whole(face, LATIN_AND_CYRILLIC, GREEN, X, Y + dy);
      int count = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < split; ++x)
          count += !(pixel_at(s.get(), x, y) == pixel_at(alone.get(), x, y));
      fewest = std::min(fewest, count);
    }
    EXPECT_EQ(fewest, 0) << "the letters the face has";
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(has_colour(s, split + i * box, split + (i + 1) * box, GREEN)) << "box " << i;
  }
}

// A control character has no glyph of its own (a symbol face may map one to a dingbat), and a NUL
// would end the C string SDL_ttf is handed: each is drawn as U+FFFD, and the text after it stays.
TEST(Text, ControlCharactersStandAsTheReplacementCharacter) {
  Fonts& fonts = test_fonts();
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    for (const std::string& control :
         {std::string(1, '\0'), std::string("\t"), std::string("\x1b"), std::string("\x7f"),
          std::string("\u0080"), std::string("\u0085"), std::string("\u009f")}) {
      const std::string text = "AB" + control + "CD - 560";
      const std::string shown = "AB\uFFFDCD - 560";
      SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(control.back())));
      EXPECT_EQ(differing(written(fonts, face, text, WHITE), written(fonts, face, shown, WHITE)),
                0);
      EXPECT_EQ(text_width(fonts, face, text), text_width(fonts, face, shown));
    }
  }
}

// A mark the game's face has on a letter it lacks is shaped with its letter in the letter's face,
// as that face renders the two alone, not set apart in the game's face. Courier has no such mark
// (its only one is the enclosing circle, which the Hebrew face lacks), so DejaVu Sans Mono, which
// has the combining acute and no Hebrew, stands in for it here.
TEST(Text, AMarkIsDrawnInTheFaceOfItsLetter) {
  start_ttf();
  std::string error;
  FontHandle mono = open_bold_font("DejaVu Sans Mono", FONT_SIZE, error);
  FontHandle mono_title = open_bold_font("DejaVu Sans Mono", TITLE_FONT_SIZE, error);
  ASSERT_TRUE(mono && mono_title) << error;
  const std::optional<FaceFile> file = find_face_for(U'\u05d0');
  ASSERT_TRUE(file) << "no face for Hebrew: scripts/install-deps installs one";
  Fonts fonts(std::move(mono), std::move(mono_title), find_face_for);
  const std::string marked = "\u05d0\u0301";
  for (auto [face, size] :
       {std::pair{fonts.font(), FONT_SIZE}, {fonts.title_font(), TITLE_FONT_SIZE}}) {
    SCOPED_TRACE(size);
    ASSERT_NE(TTF_GlyphIsProvided32(face, 0x301), 0);
    ASSERT_EQ(TTF_GlyphIsProvided32(face, 0x5d0), 0);
    const FontHandle hebrew = open_face(*file, size);
    ASSERT_TRUE(hebrew) << file->path;
    ASSERT_NE(TTF_GlyphIsProvided32(hebrew.get(), 0x301), 0);
    TTF_SetFontDirection(hebrew.get(), TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(hebrew.get(), "Hebr");
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(hebrew.get(), marked.c_str(), &w, &h), 0);
    EXPECT_EQ(text_width(fonts, face, marked), w);
    const Surface s = written(fonts, face, marked, WHITE);
    int fewest = W * H;
    for (int dy = -12; dy <= 12; ++dy)
      fewest =
          std::min(fewest, differing(s, rendered_whole(hebrew.get(), marked, WHITE, X, Y + dy)));
    EXPECT_EQ(fewest, 0);
  }
}

// A code point no face on any system has (U+0378 and U+0530 are unassigned) leaves ink in its
// place, in a left-to-right line and inside a right-to-left name, with the fallback faces there;
// the letters round it keep their places.
TEST(Text, ACodePointNoFaceHasLeavesInkInItsPlace) {
  Fonts& fonts = test_fonts();
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    SCOPED_TRACE(face == fonts.font() ? "font" : "title_font");
    const int box = digit_advance(face);
    for (const std::string missing : {"\u0378", "\u0530", "\u0378\u0301"}) {
      const Surface s = written(fonts, face, "A" + missing + "B", WHITE);
      const int a = text_width(fonts, face, "A");
      EXPECT_EQ(text_width(fonts, face, "A" + missing + "B"),
                a + box + text_width(fonts, face, "B"));
      EXPECT_TRUE(has_colour(s, X + a, X + a + box, WHITE));
      EXPECT_TRUE(ink(s, X + a + box, X + a + box + text_width(fonts, face, "B"), strong).right >
                  X + a + box);
    }
    // What is meant to be unseen is not boxed, a tag character no face has among it.
    EXPECT_EQ(text_width(fonts, face, "A\U000E0041B"), text_width(fonts, face, "AB"));
    EXPECT_EQ(
        differing(written(fonts, face, "A\U000E0041B", WHITE), written(fonts, face, "AB", WHITE)),
        0);
    // Between two Hebrew letters, the box stands between them.
    const std::string hebrew = "\u05d0\u0378\u05d1";
    const Surface s = written(fonts, face, hebrew, WHITE);
    const int bet = text_width(fonts, face, "\u05d1");
    EXPECT_EQ(text_width(fonts, face, hebrew), bet + box + text_width(fonts, face, "\u05d0"));
    EXPECT_TRUE(has_colour(s, X + bet, X + bet + box, WHITE));
  }
}

// Each letter of the mixed name leaves ink in its own advance; all of it lies right of the left
// edge and within the measured width; the letters stand on one baseline, a line in Courier's; and
// the strongest pixels are the text's colour.
TEST(Text, EveryLetterOfAMixedNameIsDrawnOnOneBaseline) {
  Fonts& fonts = test_fonts();
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    SCOPED_TRACE(face == fonts.font() ? "font" : "title_font");
    const Surface s = written(fonts, face, MIXED, WHITE);
    const int width = text_width(fonts, face, MIXED);
    const Ink all = ink(s, 0, W, lit);
    ASSERT_FALSE(all.empty());
    EXPECT_GE(all.left, X);
    EXPECT_LT(all.right, X + width);
    // Lamed reaches above Courier's ascent. The line keeps the baseline Courier's own letters give
    // it, level with a line in Courier alone, and lamed reaches above the top edge, inside the
    // text's recorded box.
    const Surface latin = written(fonts, face, "Z", WHITE);
    EXPECT_EQ(ink(s, X, X + text_width(fonts, face, "Z"), strong).bottom,
              ink(latin, 0, W, strong).bottom);
    EXPECT_LT(all.top, Y);
    Picture picture;
    Canvas recorded(picture, W, H);
    fonts.write(recorded, face, MIXED, WHITE, X, Y);
    ASSERT_EQ(picture.shapes.size(), 1U);
    EXPECT_LE(std::get<TextShape>(picture.shapes[0].what).rect.y, all.top);

    std::string before;
    for (const std::string& letter : code_points(MIXED)) {
      const int from = X + text_width(fonts, face, before);
      const int to = X + text_width(fonts, face, before + letter);
      EXPECT_FALSE(ink(s, from, to, strong).empty()) << "blank at \"" << letter << "\"";
      before += letter;
    }

    // Z, Zhe and the Hebrew letters have no descender: their lowest strong rows are the baseline.
    const int z_bottom = ink(s, X, X + text_width(fonts, face, "Z"), strong).bottom;
    const int zhe_left = X + text_width(fonts, face, "Zo\u00eb");
    const int zhe_bottom =
        ink(s, zhe_left, zhe_left + text_width(fonts, face, "\u0416"), strong).bottom;
    const int hebrew_left = X + text_width(fonts, face, LATIN_AND_CYRILLIC);
    const int hebrew_bottom = ink(s, hebrew_left, X + width, strong).bottom;
    EXPECT_EQ(zhe_bottom, z_bottom);
    EXPECT_NEAR(hebrew_bottom, z_bottom, 1);

    const Surface green = written(fonts, face, MIXED, GREEN);
    for (auto [from, to] : {std::pair{X, hebrew_left}, {hebrew_left, X + width}}) {
      bool full = false;
      for (int y = 0; y < H; ++y)
        for (int x = from; x < to; ++x) full = full || pixel_at(green.get(), x, y) == GREEN;
      EXPECT_TRUE(full) << "no pixel in the text's colour in columns " << from << " to " << to;
    }
  }
}

// The fallback letters are the fallback face's own glyphs at the game face's size, and the letters
// the game's face has are its own, each run as SDL_ttf renders it (the Hebrew in its direction).
TEST(Text, EachRunIsItsFacesOwnRenderingAtTheSameSize) {
  Fonts& fonts = test_fonts();
  const std::optional<FaceFile> hebrew_face = find_face_for(U'\u05e9');
  ASSERT_TRUE(hebrew_face) << "no face for Hebrew: scripts/install-deps installs one";
  for (auto [face, size] :
       {std::pair{fonts.font(), FONT_SIZE}, {fonts.title_font(), TITLE_FONT_SIZE}}) {
    SCOPED_TRACE(size);
    FontHandle fallback(TTF_OpenFontIndex(hebrew_face->path.c_str(), size, hebrew_face->index));
    ASSERT_TRUE(fallback) << hebrew_face->path;
    if (hebrew_face->make_bold) TTF_SetFontStyle(fallback.get(), TTF_STYLE_BOLD);
    // The Hebrew run reads from right to left.
    TTF_SetFontDirection(fallback.get(), TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(fallback.get(), "Hebr");

    const Surface s = written(fonts, face, MIXED, WHITE);
    const int split = X + text_width(fonts, face, LATIN_AND_CYRILLIC);
    const int end = X + text_width(fonts, face, MIXED);
    // Each run alone, found at the height the common baseline puts it.
    const auto matches_somewhere = [&](TTF_Font* by, const std::string& text, int from, int to) {
      for (int dy = -12; dy <= 12; ++dy) {
        const Surface alone = rendered_whole(by, text, WHITE, from, Y + dy);
        bool same = !ink(alone, from, to, lit).empty();
        for (int y = 0; y < H && same; ++y)
          for (int x = from; x < to && same; ++x)
            same = pixel_at(s.get(), x, y) == pixel_at(alone.get(), x, y);
        if (same) return true;
      }
      return false;
    };
    EXPECT_TRUE(matches_somewhere(fallback.get(), HEBREW, split, end));

    EXPECT_TRUE(matches_somewhere(face, LATIN_AND_CYRILLIC, X, split));
  }
}

// The game's own words beside a name in another face keep the pixels they have alone: the Latin
// run is shaped as ever, not as Latin (Nimbus Mono PS would join the "ff").
TEST(Text, TheGamesWordsBesideAFallbackNameKeepTheirPixels) {
  Fonts& fonts = test_fonts();
  const std::string words = "Sound Effects: ";
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    const Surface s = written(fonts, face, words + HEBREW, WHITE);
    const int end = X + text_width(fonts, face, words);
    int fewest = W * H;
    for (int dy = -12; dy <= 12; ++dy) {
      const Surface alone = rendered_whole(face, words, WHITE, X, Y + dy);
      int count = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < end; ++x)
          count += !(pixel_at(s.get(), x, y) == pixel_at(alone.get(), x, y));
      fewest = std::min(fewest, count);
    }
    EXPECT_EQ(fewest, 0) << (face == fonts.font() ? "font" : "title_font");
  }
}

// An outside oracle for Hebrew: the name drawn equals its letters drawn one by one, the first
// typed rightmost, each at the pen position its predecessors' advances give.
TEST(Text, AHebrewNameIsItsLettersDrawnFromRightToLeft) {
  Fonts& fonts = test_fonts();
  const std::optional<FaceFile> file = find_face_for(U'\u05e9');
  ASSERT_TRUE(file) << "no face for Hebrew: scripts/install-deps installs one";
  for (const std::string& name : {HEBREW, std::string("\u05d0\u05d1\u05d2")}) {
    for (auto [face, size] :
         {std::pair{fonts.font(), FONT_SIZE}, {fonts.title_font(), TITLE_FONT_SIZE}}) {
      SCOPED_TRACE(name + " at " + std::to_string(size));
      const FontHandle hebrew = open_face(*file, size);
      ASSERT_TRUE(hebrew) << file->path;
      std::vector<char32_t> letters;
      each_code_point(name, [&](std::int32_t c, std::string_view) {
        letters.push_back(static_cast<char32_t>(c));
        return true;
      });
      std::vector<Glyph> glyphs;
      for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) {
        int advance = 0;
        ASSERT_EQ(
            TTF_GlyphMetrics32(hebrew.get(), *letter, nullptr, nullptr, nullptr, nullptr, &advance),
            0);
        glyphs.push_back({*letter, advance * 64});
      }
      const Layout layout = lay_out(hebrew.get(), {glyphs});
      EXPECT_EQ(text_width(fonts, face, name), layout.width);
      EXPECT_EQ(fewest_differing(written(fonts, face, name, WHITE), hebrew.get(), layout), 0);
    }
  }
}

// A right-to-left run drawn in two faces (two Hebrew words from a hand-edited table, the space
// between them the game's face's): the pieces stand in the reverse of the order typed, the word
// typed first rightmost, each as SDL_ttf renders it alone in its direction.
TEST(Text, TheFacesOfARightToLeftRunStandInReverse) {
  Fonts& fonts = test_fonts();
  const std::optional<FaceFile> file = find_face_for(U'\u05e9');
  ASSERT_TRUE(file) << "no face for Hebrew: scripts/install-deps installs one";
  const std::string second = "\u05d0\u05d1\u05d2";
  for (auto [face, size] :
       {std::pair{fonts.font(), FONT_SIZE}, {fonts.title_font(), TITLE_FONT_SIZE}}) {
    SCOPED_TRACE(size);
    const FontHandle hebrew = open_face(*file, size);
    ASSERT_TRUE(hebrew) << file->path;
    ASSERT_EQ(TTF_GlyphIsProvided32(face, ' ') != 0, true);
    TTF_SetFontDirection(hebrew.get(), TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(hebrew.get(), "Hebr");
    int left_width = 0, right_width = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(hebrew.get(), second.c_str(), &left_width, &h), 0);
    ASSERT_EQ(TTF_SizeUTF8(hebrew.get(), HEBREW.c_str(), &right_width, &h), 0);
    const std::string text = HEBREW + " " + second;
    const Surface s = written(fonts, face, text, WHITE);
    const int end = X + text_width(fonts, face, text);
    const auto matches = [&](const std::string& word, int from, int to) {
      for (int dy = -12; dy <= 12; ++dy) {
        const Surface alone = rendered_whole(hebrew.get(), word, WHITE, from, Y + dy);
        bool same = true;
        for (int y = 0; y < H && same; ++y)
          for (int x = from; x < to && same; ++x)
            same = pixel_at(s.get(), x, y) == pixel_at(alone.get(), x, y);
        if (same) return true;
      }
      return false;
    };
    EXPECT_TRUE(matches(second, X, X + left_width)) << "the word typed second, leftmost";
    EXPECT_TRUE(matches(HEBREW, end - right_width, end)) << "the word typed first, rightmost";
  }
}

// Centring rests on the measured width, so it must be the width of what is drawn.
TEST(Text, MixedTextIsCentredByItsDrawnWidth) {
  Fonts& fonts = test_fonts();
  for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
    for (const std::string& text : {MIXED, "PLAYER: " + MIXED + " | SCORE: 0", HEBREW + "7"}) {
      Surface centred = canvas();
      write_centred_on(centred.get(), fonts, face, text, WHITE, 201, Y);
      Surface placed = canvas();
      write_on(placed.get(), fonts, face, text, WHITE, 201 - text_width(fonts, face, text) / 2, Y);
      EXPECT_EQ(differing(centred, placed), 0) << text;
      const Ink drawn = ink(placed, 0, W, lit);
      EXPECT_LT(drawn.right - drawn.left, text_width(fonts, face, text)) << text;
      EXPECT_GT(drawn.right - drawn.left, text_width(fonts, face, text) * 3 / 4) << text;
    }
  }
}

// The system is asked once per missing character, not on every frame, in every face and colour.
TEST(Text, AFallbackFaceIsSoughtOncePerCharacter) {
  start_ttf();
  std::string error;
  std::vector<char32_t> asked;
  FontHandle font = open_bold_font("Courier", FONT_SIZE, error);
  FontHandle title_font = open_bold_font("Courier", TITLE_FONT_SIZE, error);
  ASSERT_TRUE(font && title_font) << error;
  Fonts fonts(std::move(font), std::move(title_font), [&](char32_t c) {
    asked.push_back(c);
    return find_face_for(c);
  });
  Surface s = canvas();
  for (int frame = 0; frame < 3; ++frame) {
    for (TTF_Font* face : {fonts.font(), fonts.title_font()}) {
      for (Color color : {WHITE, YELLOW}) write_on(s.get(), fonts, face, MIXED, color, X, Y);
      text_width(fonts, face, "PLAYER: " + MIXED);
      write_on(s.get(), fonts, face, "PLAYER: ZO\u00cb", WHITE, X, Y);
    }
  }
  EXPECT_EQ(asked, (std::vector<char32_t>{U'\u05e9', U'\u05dc', U'\u05d5', U'\u05dd'}));
}

// A text found in the cache must match in face, colour and text: after drawing the first of each
// pair, the second looks as it does when drawn by fonts with nothing cached.
TEST(TextCache, KeyHoldsTheFaceTheColourAndTheText) {
  start_ttf();
  std::string error;
  Fonts warm = load_fonts(error);
  ASSERT_TRUE(warm.loaded()) << error;
  struct Drawn {
    bool title;
    std::string text;
    Color color;
  };
  struct Case {
    const char* what;
    Drawn first, second;
  };
  const Case cases[] = {
      {"another colour", {false, "SCORE: 10", WHITE}, {false, "SCORE: 10", RED}},
      {"the other face", {false, "SCORE: 10", WHITE}, {true, "SCORE: 10", WHITE}},
      {"another text", {false, "SCORE: 10", WHITE}, {false, "SCORE: 70", WHITE}},
      {"a mixed name in another colour", {false, MIXED, WHITE}, {false, MIXED, CYAN}},
  };
  const auto draw = [](Fonts& fonts, const Drawn& d) {
    return written(fonts, d.title ? fonts.title_font() : fonts.font(), d.text, d.color);
  };
  for (const Case& c : cases) {
    Fonts cold = load_fonts(error);
    ASSERT_TRUE(cold.loaded()) << error;
    const Surface first = draw(warm, c.first);
    const Surface second = draw(warm, c.second);
    const Surface fresh = draw(cold, c.second);
    EXPECT_GT(differing(first, fresh), 0) << c.what << ": the pair must look different";
    EXPECT_EQ(differing(second, fresh), 0) << c.what;
  }
}
