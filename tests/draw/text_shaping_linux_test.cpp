// Arabic shaped by the kit against HarfBuzz's own command-line shaper (hb-shape, a program of the
// build machine).

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "draw/text.hpp"
#include "text_kit.hpp"

namespace {

// What hb-shape prints for the text shaped in the face file at the face's size in pixels, with
// FreeType's hinting as SDL_ttf loads glyphs: the glyphs from left to right, each as its name
// and its advance in 64ths of a pixel.
struct Shaped {
  std::string name;
  int advance;
};
std::optional<std::vector<Shaped>> hb_shape(const FaceFile& file, int size, const std::string& text,
                                            bool right_to_left, const std::string& script) {
  const std::string command =
      "hb-shape --font-funcs=ft --ft-load-flags=0 --font-ppem=" + std::to_string(size) +
      " --font-size=" + std::to_string(size * 64) + " --face-index=" + std::to_string(file.index) +
      " --direction=" + (right_to_left ? "rtl" : "ltr") + " --script=" + script +
      " --no-clusters '" + file.path + "' '" + text + "' 2>&1";
  const std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), pclose);
  if (!out) return std::nullopt;
  std::string printed;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out.get()) != nullptr) printed += buffer;
  // [uniFEAE+640|uniFEF4+640|...]
  const std::regex glyph(R"(([^\[|\]=+]+)\+(-?[0-9]+))");
  std::vector<Shaped> glyphs;
  for (std::sregex_iterator m(printed.begin(), printed.end(), glyph), end; m != end; ++m)
    glyphs.push_back({(*m)[1].str(), std::stoi((*m)[2].str())});
  if (glyphs.empty()) ADD_FAILURE() << command << " printed: " << printed;
  return glyphs;
}

}  // namespace

// An outside oracle for Arabic: HarfBuzz's own command-line shaper, on the same font file, names
// the glyphs of each run (its joined forms, which the face also maps from their presentation-form
// code points) and their advances. The runs are those the bidirectional algorithm gives, written
// out by hand: the Arabic-Indic digits read from left to right, left of the letters.
TEST(Text, AnArabicNameIsDrawnAsHbShapeShapesIt) {
  Fonts& fonts = test_fonts();
  struct Run {
    std::string text;
    bool right_to_left;
  };
  struct Row {
    std::string name;
    std::vector<Run> runs;  // from left to right
  };
  const std::string samir = "\u0633\u0645\u064a\u0631";
  const std::string marhaba = "\u0645\u0631\u062d\u0628\u0627";
  const Row rows[] = {
      {samir, {{samir, true}}},
      {marhaba, {{marhaba, true}}},
      {samir + "\u0663\u0664", {{"\u0663\u0664", false}, {samir, true}}},
  };
  const std::optional<FaceFile> file = find_face_for(U'\u0633');
  ASSERT_TRUE(file) << "no face for Arabic: scripts/install-deps installs one";
  ASSERT_FALSE(file->make_bold) << "hb-shape shapes the file as it is, not emboldened";
  for (const Row& row : rows) {
    // Every character of the name comes from that one face.
    each_code_point(row.name, [&](std::int32_t c, std::string_view) {
      EXPECT_EQ(find_face_for(static_cast<char32_t>(c)), file) << std::hex << c;
      return true;
    });
    for (auto [face, size] :
         {std::pair{fonts.font(), FONT_SIZE}, {fonts.title_font(), TITLE_FONT_SIZE}}) {
      SCOPED_TRACE(row.name + " at " + std::to_string(size));
      const FontHandle arabic = open_face(*file, size);
      ASSERT_TRUE(arabic) << file->path;
      std::vector<std::vector<Glyph>> runs;
      for (const Run& run : row.runs) {
        const auto shaped = hb_shape(*file, size, run.text, run.right_to_left, "Arab");
        ASSERT_TRUE(shaped) << "hb-shape did not run: scripts/install-deps installs it";
        runs.emplace_back();
        for (const Shaped& g : *shaped) {
          ASSERT_TRUE(g.name.size() == 7 && g.name.starts_with("uni"))
              << "a glyph named " << g.name << " has no code point to draw it by";
          runs.back().push_back(
              {static_cast<char32_t>(std::stoul(g.name.substr(3), nullptr, 16)), g.advance});
        }
      }
      const Layout layout = lay_out(arabic.get(), runs);
      EXPECT_EQ(text_width(fonts, face, row.name), layout.width);
      EXPECT_EQ(fewest_differing(written(fonts, face, row.name, WHITE), arabic.get(), layout), 0);
    }
  }
}
