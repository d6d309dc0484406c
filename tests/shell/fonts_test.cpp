#include "shell/fonts.hpp"

#include <gtest/gtest.h>

#include "draw/draw.hpp"
#include "support.hpp"

namespace {

class FontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }
};

}  // namespace

TEST_F(FontsTest, BothGameFontsOpenInBoldAtTheirSizes) {
  std::string error;
  const Fonts fonts = load_fonts(error);
  ASSERT_TRUE(fonts.loaded()) << error;
  // The faces' own heights at 16 and 22 points: what opening the same file at those sizes gives.
  for (auto [f, size] : {std::pair{fonts.font(), 16}, {fonts.title_font(), 22}}) {
    std::string family_error;
    const FontHandle same = open_bold_font("Courier", size, family_error);
    ASSERT_TRUE(same) << family_error;
    EXPECT_EQ(TTF_FontHeight(f), TTF_FontHeight(same.get())) << size;
  }
  for (TTF_Font* f : {fonts.font(), fonts.title_font()}) {
    const std::string style = TTF_FontFaceStyleName(f) ? TTF_FontFaceStyleName(f) : "";
    const bool bold =
        style.find("Bold") != std::string::npos || (TTF_GetFontStyle(f) & TTF_STYLE_BOLD) != 0;
    EXPECT_TRUE(bold) << TTF_FontFaceFamilyName(f) << " " << style;
  }
  EXPECT_TRUE(TTF_FontFaceIsFixedWidth(fonts.font())) << "Courier is a typewriter face";
  EXPECT_LT(TTF_FontHeight(fonts.font()), TTF_FontHeight(fonts.title_font()));
}

// The text's pixels start at its top-left corner and span its measured width; empty text draws
// nothing (SDL_ttf refuses to render it).
TEST_F(FontsTest, TextIsPlacedByItsTopLeftCorner) {
  std::string error;
  Fonts fonts = load_fonts(error);
  ASSERT_TRUE(fonts.loaded()) << error;
  Surface s = make_surface(300, 80);
  fill_rect(s.get(), 0, 0, 300, 80, BLACK);
  write_on(s.get(), fonts, fonts.font(), "", WHITE, 40, 20);
  write_on(s.get(), fonts, fonts.font(), "MENU \u00cb\u540d", WHITE, 40, 20);
  const int width = text_width(fonts, fonts.font(), "MENU \u00cb\u540d");
  ASSERT_GT(width, 0);
  EXPECT_EQ(text_width(fonts, fonts.font(), ""), 0);

  int min_x = 300, max_x = -1, min_y = 80;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 300; ++x)
      if (!(pixel_at(s.get(), x, y) == BLACK)) {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
      }
  EXPECT_GE(min_x, 40);
  EXPECT_LE(min_x, 44);
  EXPECT_LT(max_x, 40 + width);
  EXPECT_GT(max_x, 40 + width / 2);
  EXPECT_GE(min_y, 20);
  EXPECT_LE(min_y, 20 + TTF_FontAscent(fonts.font()));
}

TEST_F(FontsTest, AnUnknownFamilyStillFindsAFace) {
  std::string error;
  const FontHandle f = open_bold_font("No Such Family 123", 16, error);
  EXPECT_TRUE(f) << error;
}

// The face offered for a character the game's faces lack really has it, and is bold or made so;
// a character no face has (U+0378 is unassigned) gets none.
TEST_F(FontsTest, AFaceForACharacterHasItOrThereIsNone) {
  struct Case {
    char32_t code_point;
    bool exists;
  };
  const Case cases[] = {
      {U'\u05e9', true},  // Hebrew shin: DejaVu Sans, from scripts/install-deps
      {U'\u0628', true},  // Arabic beh: likewise
      {U'\u0416', true},  // Cyrillic Zhe, which Courier itself has
      {U'\u0378', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.code_point));
    const std::optional<FaceFile> file = find_face_for(c.code_point);
    ASSERT_EQ(file.has_value(), c.exists);
    if (!file) continue;
    const FontHandle face(TTF_OpenFontIndex(file->path.c_str(), 16, file->index));
    ASSERT_TRUE(face) << file->path;
    EXPECT_NE(TTF_GlyphIsProvided32(face.get(), c.code_point), 0) << file->path;
    const std::string style =
        TTF_FontFaceStyleName(face.get()) ? TTF_FontFaceStyleName(face.get()) : "";
    EXPECT_TRUE(file->make_bold || style.find("Bold") != std::string::npos) << file->path;
  }
}
