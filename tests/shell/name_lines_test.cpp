// A name in each line that shows it: the menu's table rows, the HUD and the name entry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/draw.hpp"
#include "shell/hud.hpp"
#include "shell/screens.hpp"
#include "support.hpp"
#include "text/bidi.hpp"
#include "text/unicode.hpp"

namespace {

// Latin, Hebrew and Arabic names, with digits before and after; names of letters and digits that
// made a score look like another; names only a hand-edited table can hold.
const std::vector<std::string> NAMES = {
    "ZOE",
    "12ZOE34",
    "\u05e9\u05dc\u05d5\u05dd",
    "12\u05e9\u05dc\u05d5\u05dd34",
    "\u0633\u0645\u064a\u0631",
    "12\u0633\u0645\u064a\u0631\u0663\u0664",
    "\u0627"
    "99999",
    "999999\u05d0",
    "\u202e"
    "CBA",
    "\u05d0\u202e"
    "12",
    "\u2067\u05d0\u05d1",
    "\u2069\u05d0"
    "12",
    std::string("AB\0CD", 5),
    std::string("\u05d0\0"
                "7",
                4),
    "A\u2029\u05d0",
};

// What a line shows round the name, and how it is drawn.
struct Line {
  const char* what;
  std::string before, after;
  bool upper_case;  // the HUD shows the name upper-cased
  int top;          // where the line is written, at the window's start size
  std::function<void(const std::string& name, Canvas&, Fonts&)> draw;
};

const Line LINES[] = {
    {"table row", "1. ", " - 560", false, 465,
     [](const std::string& name, Canvas& c, Fonts& fonts) {
       draw_menu(test_game(), c, fonts, {{name, 560}});
     }},
    {"HUD", "PLAYER: ", " | SCORE: 560", true, HUD_TOP,
     [](const std::string& name, Canvas& c, Fonts& fonts) {
       Game game = test_game();
       game.player_name = name;
       game.score = 560;
       draw_hud(game, c, fonts);
     }},
    {"name line", "Name: ", "_", false, 350,
     [](const std::string& name, Canvas& c, Fonts& fonts) {
       Game game = test_game();
       game.player_name = name;
       draw_name_input(game, c, fonts);
     }},
};

Surface black() {
  Surface s = make_surface(600, 720);
  fill_rect(s.get(), 0, 0, 600, 720, BLACK);
  return s;
}

// A line drawn with a name: the window's pixels and the line's text shape.
struct Drawn {
  Surface pixels;
  TextShape shape;
};

Drawn drawn(const Line& line, const std::string& name) {
  Fonts& fonts = test_fonts();
  Picture picture;
  Drawn d{black(), {}};
  Canvas canvas(picture, d.pixels->w, d.pixels->h);
  line.draw(name, canvas, fonts);
  bool found = false;
  for (const Shape& s : picture.shapes) {
    const auto* text = std::get_if<TextShape>(&s.what);
    if (text != nullptr && text->text.starts_with(line.before)) {
      d.shape = *text;
      found = true;
    }
  }
  EXPECT_TRUE(found);
  execute(picture, d.pixels.get(), fonts);
  return d;
}

// Where the pixel is not the top-left one, the background of every line here.
bool inked(const Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
  return !(pixel_at(s.get(), x, y) == pixel_at(s.get(), 0, 0));
}

// How many pixels of `width` columns from a_x in `a` and from b_x in `b`, rows [top, bottom),
// differ in being inked, with `b` moved down by dy.
int differing_ink(const Surface& a, int a_x, const Surface& b, int b_x, int width, int top,
                  int bottom, int dy = 0) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int i = 0; i < width; ++i) count += inked(a, a_x + i, y) != inked(b, b_x + i, y - dy);
  return count;
}

}  // namespace

// The words before the name and after it stand as they do round an empty name, ink for ink (the
// score's columns among them), whatever the name holds; the name between them reads as it does
// drawn alone, in the direction of its first letter. Nothing in it is lost, and nothing after
// it: a NUL neither.
TEST(NameLines, TheNameIsOneUnitAmongTheLinesWords) {
  Fonts& fonts = test_fonts();
  for (const Line& line : LINES) {
    const Drawn empty = drawn(line, "");
    for (const std::string& name : NAMES) {
      SCOPED_TRACE(std::string(line.what) + " with " + name);
      const Drawn got = drawn(line, name);
      const std::string shown = isolated(line.upper_case ? to_upper(name) : name);
      const int before = text_width(fonts, fonts.font(), line.before);
      const int middle = text_width(fonts, fonts.font(), shown);
      const int after = text_width(fonts, fonts.font(), line.after);
      ASSERT_GT(middle, 0);
      // SDL_ttf's width of a piece ends at its last glyph's ink or pen, whichever is further, so
      // pieces measured apart may add up to a pixel or two more or less.
      EXPECT_NEAR(got.shape.rect.w, before + middle + after, 2);

      const int x = got.shape.rect.x;
      const int top = line.top - 10;
      const int bottom = line.top + 30;
      // The columns where two pieces meet may hold the edge of either's ink (the cursor's reaches
      // two into the name), and are not compared.
      EXPECT_EQ(
          differing_ink(got.pixels, x, empty.pixels, empty.shape.rect.x, before - 1, top, bottom),
          0)
          << "the words before";
      EXPECT_EQ(differing_ink(got.pixels, x + got.shape.rect.w - after + 1, empty.pixels,
                              empty.shape.rect.x + empty.shape.rect.w - after + 1, after - 1, top,
                              bottom),
                0)
          << "the words after";

      // Over the line's own background: the name entry's layer lies under its line.
      Surface alone = make_surface(600, 720);
      fill_rect(alone.get(), 0, 0, 600, 720, pixel_at(got.pixels.get(), 0, 0));
      write_on(alone.get(), fonts, fonts.font(), shown, WHITE, x + before, line.top);
      int fewest = middle * (bottom - top);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -6; dy <= 6; ++dy)
          fewest = std::min(fewest, differing_ink(got.pixels, x + before + 2 + dx, alone,
                                                  x + before + 2, middle - 4, top, bottom, dy));
      EXPECT_EQ(fewest, 0) << "the name";
    }
  }
}
