#include "draw/picture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "draw/draw.hpp"
#include "draw/repaint.hpp"
#include "support.hpp"

namespace {

using Drawing = std::function<void(Canvas&)>;

Picture picture_of(const Drawing& drawing, int width = 100, int height = 80) {
  Picture picture;
  Canvas canvas(picture, width, height);
  drawing(canvas);
  return picture;
}

// Two tile codes: 0 draws nothing, 1 a red disc, in squares of 10 pixels, five to a row.
const TileSet TEST_TILES = [] {
  TileSet tiles{10, 5, {}};
  tiles.looks[1] = {TileLook::Kind::DISC, RED, 3};
  return tiles;
}();

// The pixels where two pictures of one size, each executed from scratch, differ.
std::vector<SDL_Point> differing_pixels(const Picture& a, const Picture& b) {
  Surface painted_a = make_surface(a.width, a.height);
  Surface painted_b = make_surface(b.width, b.height);
  execute(a, painted_a.get(), test_fonts());
  execute(b, painted_b.get(), test_fonts());
  std::vector<SDL_Point> differing;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!(pixel_at(painted_a.get(), x, y) == pixel_at(painted_b.get(), x, y)))
        differing.push_back({x, y});
  return differing;
}

bool inside_any(const SDL_Point& p, const std::vector<SDL_Rect>& boxes) {
  for (const SDL_Rect& box : boxes)
    if (SDL_PointInRect(&p, &box)) return true;
  return false;
}

}  // namespace

TEST(ChangedBoxes, AreThoseOfShapesNotInBoth) {
  const auto disc_at = [](int x) {
    return [x](Canvas& c) {
      fill_rect(c, 0, 0, 100, 80, BLACK);
      outline_rect(c, 0, 0, 28, 28, BLUE);
      fill_circle(c, x, 40, 5, WHITE);
      fill_circle(c, 70, 40, 3, WHITE);
    };
  };
  struct Case {
    const char* what;
    Drawing before, after;
    std::vector<SDL_Rect> boxes;
  };
  const Case cases[] = {
      {"the same frame again", disc_at(20), disc_at(20), {}},
      {"a disc moved: its old and new places",
       disc_at(20),
       disc_at(22),
       {{15, 35, 11, 11}, {17, 35, 11, 11}}},
      {"a shape gone",
       disc_at(20),
       [&](Canvas& c) {
         fill_rect(c, 0, 0, 100, 80, BLACK);
         outline_rect(c, 0, 0, 28, 28, BLUE);
         fill_circle(c, 20, 40, 5, WHITE);
       },
       {{67, 37, 7, 7}}},
      {"a layer begins: everywhere",
       disc_at(20),
       [&](Canvas& c) {
         disc_at(20)(c);
         blend_layer(c, {0, 0, 0}, 220);
       },
       {{0, 0, 100, 80}}},
      {"a row of tiles looks different: its box",
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 10, 60, 0b001'001'000'001'001); },
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 10, 60, 0b001'000'000'001'001); },
       {{10, 60, 50, 10}, {10, 60, 50, 10}}},
      {"a row of tiles moves: its old and new places",
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 10, 60, 0b001'001'000'001'001); },
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 12, 60, 0b001'001'000'001'001); },
       {{10, 60, 50, 10}, {12, 60, 50, 10}}},
      {"the same row of tiles again",
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 10, 60, 0b001'001'000'001'001); },
       [](Canvas& c) { draw_tile_row(c, TEST_TILES, 10, 60, 0b001'001'000'001'001); },
       {}},
      {"the clear disc of a layer moves: only the crescents between its places",
       [&](Canvas& c) {
         blend_layer_around(c, {5, 5, 10}, 245, 50, 40, 10);
       },
       [&](Canvas& c) {
         blend_layer_around(c, {5, 5, 10}, 245, 52, 40, 10);
       },
       {{40, 30, 11, 21}, {52, 30, 11, 21}}},
  };
  for (const Case& c : cases) {
    const auto boxes = changed_boxes(picture_of(c.before), picture_of(c.after));
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.what;
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      EXPECT_TRUE(SDL_RectEquals(&boxes[i], &c.boxes[i])) << c.what << ", box " << i;
  }
}

// Wherever two drawings paint differently, some changed box holds the pixel: shapes that went,
// came or moved, and the same shapes drawn in another order, which changes what shows where
// they overlap.
TEST(ChangedBoxes, HoldEveryPixelThatDiffers) {
  const Drawing scene = [](Canvas& c) {
    fill_rect(c, 0, 0, 100, 80, BLACK);
    for (int x = 0; x < 100; x += 28) outline_rect(c, x, 0, 28, 28, BLUE);
    for (int x = 14; x < 100; x += 28) fill_circle(c, x, 42, 3, WHITE);
  };
  struct Case {
    const char* what;
    Drawing before, after;
  };
  const Case cases[] = {
      {"two discs swap their order",
       [&](Canvas& c) {
         scene(c);
         fill_circle(c, 20, 20, 8, RED);
         fill_circle(c, 26, 20, 8, GREEN);
       },
       [&](Canvas& c) {
         scene(c);
         fill_circle(c, 26, 20, 8, GREEN);
         fill_circle(c, 20, 20, 8, RED);
       }},
      {"a dot eaten while a disc moves over another",
       [&](Canvas& c) {
         scene(c);
         fill_circle(c, 40, 42, 12, YELLOW);
       },
       [&](Canvas& c) {
         fill_rect(c, 0, 0, 100, 80, BLACK);
         for (int x = 0; x < 100; x += 28) outline_rect(c, x, 0, 28, 28, BLUE);
         for (int x = 42; x < 100; x += 28) fill_circle(c, x, 42, 3, WHITE);
         fill_circle(c, 42, 42, 12, YELLOW);
       }},
      {"a disc in a layer's clear part moves",
       [&](Canvas& c) {
         scene(c);
         fill_circle(c, 40, 42, 12, YELLOW);
         blend_layer_around(c, {5, 5, 10}, 245, 40, 42, 20);
       },
       [&](Canvas& c) {
         scene(c);
         fill_circle(c, 44, 42, 12, YELLOW);
         blend_layer_around(c, {5, 5, 10}, 245, 44, 42, 20);
       }},
  };
  for (const Case& c : cases) {
    const std::vector<SDL_Rect> boxes = changed_boxes(picture_of(c.before), picture_of(c.after));
    const std::vector<SDL_Point> differing =
        differing_pixels(picture_of(c.before), picture_of(c.after));
    for (const SDL_Point& p : differing) {
      ASSERT_TRUE(inside_any(p, boxes)) << c.what << ": " << p.x << ", " << p.y;
    }
    EXPECT_GT(differing.size(), 0U) << c.what;
  }
}

// While blind only the clear disc round the avatar moves under the darkness: the parts repainted
// must hold every pixel where the darkness painted before and after differs, found by painting
// both, and little else: for a step of a pixel or two, a small share of the two discs' squares.
TEST(ChangedBoxes, ADiscMovingUnderItsLayerChangesOnlyTheCrescents) {
  constexpr int W = 600, H = 720, R = 85;
  struct Case {
    const char* what;
    int cx0, cy0, cx1, cy1;
    double most_of_squares;  // the parts' area over both discs' squares, at most
  };
  const Case cases[] = {
      {"no move", 300, 360, 300, 360, 0},
      {"a pixel right", 300, 360, 301, 360, 0.15},
      {"a pixel left", 300, 360, 299, 360, 0.15},
      {"a pixel down", 300, 360, 300, 361, 0.15},
      {"a pixel up", 300, 360, 300, 359, 0.15},
      {"two pixels right", 300, 360, 302, 360, 0.2},
      {"two pixels up", 300, 360, 300, 358, 0.2},
      {"a pixel each way at once", 300, 360, 301, 361, 0.25},
      {"across the left edge", 20, 100, 18, 100, 0.2},
      {"across the bottom edge", 300, 700, 300, 702, 0.2},
      {"half out at the corner", 0, 0, 2, 0, 0.2},
      {"a jump: the two discs apart", 150, 200, 450, 500, 1.0},
      {"a jump to overlap: most of both", 300, 360, 360, 380, 1.0},
  };
  for (const Case& c : cases) {
    const auto darkness = [&](int cx, int cy) {
      return [=](Canvas& canvas) {
        fill_rect(canvas, 0, 0, W, H, BLUE);
        blend_layer_around(canvas, {5, 5, 10}, 245, cx, cy, R);
      };
    };
    const Picture before = picture_of(darkness(c.cx0, c.cy0), W, H);
    const Picture after = picture_of(darkness(c.cx1, c.cy1), W, H);
    const std::vector<SDL_Rect> parts = changed_boxes(before, after);
    const std::vector<SDL_Point> differing = differing_pixels(before, after);
    for (const SDL_Point& p : differing) {
      ASSERT_TRUE(inside_any(p, parts)) << c.what << ": " << p.x << ", " << p.y;
    }
    long area = 0;
    for (const SDL_Rect& part : parts) {
      SDL_Rect inside;
      const SDL_Rect window{0, 0, W, H};
      if (SDL_IntersectRect(&part, &window, &inside) == SDL_TRUE) area += long{inside.w} * inside.h;
    }
    const long squares = 2L * (2 * R + 1) * (2 * R + 1);
    EXPECT_EQ(differing.empty(), parts.empty()) << c.what;
    EXPECT_LE(area, c.most_of_squares * squares) << c.what << ": " << parts.size() << " parts";
  }
}

// A shake moves every row of a maze under the darkness: the parts repainted are the maze's, not
// the whole of a large window, which the unchanged darkness over it would have made them had it
// been left unpaired.
TEST(ChangedBoxes, AShakingMazeUnderTheDarknessRepaintsTheMazeOnly) {
  constexpr int W = 1920, H = 1080;
  const auto scene = [](int dx, int dy) {
    return [=](Canvas& c) {
      fill_rect(c, 0, 0, W, H, BLACK);
      for (int row = 0; row < 40; ++row)
        draw_tile_row(c, TEST_TILES, 700 + dx, 60 + 14 * row + dy, 0b001'000'001'000'001);
      for (int actor = 0; actor < 20; ++actor)
        fill_circle(c, 720 + dx + 2 * actor, 100 + 25 * actor + dy, 6, YELLOW);
      blend_layer_around(c, {5, 5, 10}, 245, 760 + dx, 400 + dy, 85);
    };
  };
  const Picture before = picture_of(scene(0, 0), W, H);
  const Picture after = picture_of(scene(3, -2), W, H);
  const std::vector<SDL_Rect> parts = join_boxes(changed_boxes(before, after), W, H);
  long area = 0;
  for (const SDL_Rect& part : parts) area += long{part.w} * part.h;
  EXPECT_LT(area, long{W} * H / 8) << parts.size() << " parts";
  for (const SDL_Point& p : differing_pixels(before, after)) {
    ASSERT_TRUE(inside_any(p, parts)) << p.x << ", " << p.y;
  }
}

// Shapes are equal only when every field is: a field left out of the comparison would leave
// stale pixels where only that field changed. A tile set counts by what it holds, so one changed
// in place is a different shape.
TEST(Shape, DiffersInAnyOneField) {
  constexpr Box BOX{7, 8, 9, 10};
  const FillShape fill{{1, 2, 3, 4}, RED};
  const DiscShape disc{1, 2, 3, RED};
  const OutlineShape outline{{1, 2, 3, 4}, RED};
  const LayerShape layer{RED, 5};
  const ClearDiscShape clear{1, 2, 3};
  const TextShape text{{"Nimbus Mono PS", "Bold", 18, 14, 0}, "SCORE: 10", RED, {1, 2, 3, 4}};
  const TileRowShape row{TEST_TILES, 1, 2, 6};
  // The base shape, and the same with one field changed.
  const auto changed = [&](const auto& base, auto change) {
    auto other = base;
    change(other);
    return std::pair{Shape{base, BOX}, Shape{other, BOX}};
  };
  struct Case {
    const char* field;
    std::pair<Shape, Shape> shapes;
  };
  const Case cases[] = {
      {"kind", {Shape{fill, BOX}, Shape{outline, BOX}}},
      {"box", {Shape{fill, BOX}, Shape{fill, {7, 8, 9, 11}}}},
      {"fill x", changed(fill, [](FillShape& s) { ++s.rect.x; })},
      {"fill y", changed(fill, [](FillShape& s) { ++s.rect.y; })},
      {"fill w", changed(fill, [](FillShape& s) { ++s.rect.w; })},
      {"fill h", changed(fill, [](FillShape& s) { ++s.rect.h; })},
      {"fill colour", changed(fill, [](FillShape& s) { s.color.b = 1; })},
      {"disc x", changed(disc, [](DiscShape& s) { ++s.cx; })},
      {"disc y", changed(disc, [](DiscShape& s) { ++s.cy; })},
      {"disc radius", changed(disc, [](DiscShape& s) { ++s.radius; })},
      {"disc colour", changed(disc, [](DiscShape& s) { s.color.g = 1; })},
      {"outline w", changed(outline, [](OutlineShape& s) { ++s.rect.w; })},
      {"outline colour", changed(outline, [](OutlineShape& s) { s.color.r = 1; })},
      {"layer colour", changed(layer, [](LayerShape& s) { s.color.b = 1; })},
      {"layer alpha", changed(layer, [](LayerShape& s) { ++s.alpha; })},
      {"clear disc x", changed(clear, [](ClearDiscShape& s) { ++s.cx; })},
      {"clear disc y", changed(clear, [](ClearDiscShape& s) { ++s.cy; })},
      {"clear disc radius", changed(clear, [](ClearDiscShape& s) { ++s.radius; })},
      {"text face family", changed(text, [](TextShape& s) { s.face.family = "Liberation Mono"; })},
      {"text face style", changed(text, [](TextShape& s) { s.face.style = "Regular"; })},
      {"text face height", changed(text, [](TextShape& s) { ++s.face.height; })},
      {"text face ascent", changed(text, [](TextShape& s) { ++s.face.ascent; })},
      {"text face style flags", changed(text, [](TextShape& s) { s.face.ttf_style = 1; })},
      {"text", changed(text, [](TextShape& s) { s.text = "SCORE: 11"; })},
      {"text colour", changed(text, [](TextShape& s) { s.color.b = 1; })},
      {"text x", changed(text, [](TextShape& s) { ++s.rect.x; })},
      {"text h", changed(text, [](TextShape& s) { ++s.rect.h; })},
      {"tile size", changed(row, [](TileRowShape& s) { ++s.tiles.size; })},
      {"tile columns", changed(row, [](TileRowShape& s) { ++s.tiles.columns; })},
      {"tile look kind",
       changed(row, [](TileRowShape& s) { s.tiles.looks[1].kind = TileLook::Kind::OUTLINE; })},
      {"tile look colour", changed(row, [](TileRowShape& s) { s.tiles.looks[1].color.g = 1; })},
      {"tile look radius", changed(row, [](TileRowShape& s) { ++s.tiles.looks[1].radius; })},
      {"tile row x", changed(row, [](TileRowShape& s) { ++s.x; })},
      {"tile row y", changed(row, [](TileRowShape& s) { ++s.y; })},
      {"tile row key", changed(row, [](TileRowShape& s) { ++s.key; })},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shapes.first, Shape(c.shapes.first)) << c.field;
    EXPECT_NE(c.shapes.first, c.shapes.second) << c.field;
  }
}

// A text holds its face by what the face is: the same face opened again is the same, another
// size is not, and fonts that hold no such face paint nothing of it.
TEST(Shape, TextFacesCompareByWhatTheyAre) {
  Fonts& fonts = test_fonts();  // starts SDL_ttf, which a second set of fonts needs too
  std::string error;
  Fonts again = load_fonts(error);
  ASSERT_TRUE(again.loaded()) << error;
  const auto text_in = [](Fonts& fonts, TTF_Font* face) {
    Picture picture;
    Canvas canvas(picture, 200, 50);
    fonts.write(canvas, face, "SCORE: 10", WHITE, 1, 2);
    return picture;
  };
  const Picture body = text_in(fonts, fonts.font());
  ASSERT_EQ(body.shapes.size(), 1u);
  EXPECT_EQ(body.shapes[0], text_in(again, again.font()).shapes.at(0))
      << "the same face, opened twice";
  EXPECT_NE(body.shapes[0], text_in(fonts, fonts.title_font()).shapes.at(0)) << "another size";

  Surface surface = make_surface(200, 50);
  execute(body, surface.get(), no_fonts());
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(pixel_at(surface.get(), x, y), (Color{0, 0, 0}));
  }
  execute(body, surface.get(), again);
  EXPECT_EQ(pixel_at(surface.get(), 0, 0), (Color{0, 0, 0}));
  int written = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 200; ++x) written += pixel_at(surface.get(), x, y) == WHITE;
  }
  EXPECT_GT(written, 0) << "fonts holding the face paint it";
}

// However many boxes a part takes in, it holds no more than JOIN_SLACK pixels outside them: a
// staircase of thin bands, as round a moving disc, must not grow step by step into the square
// round them all.
TEST(JoinBoxes, APartHoldsLittleBeyondItsBoxes) {
  std::vector<SDL_Rect> stairs;
  for (int i = 0; i < 8; ++i) stairs.push_back({6 * i, 20 * i, 4, 20});
  std::vector<SDL_Rect> overlapping_stairs;  // each box over a quarter of the last
  for (int i = 0; i < 6; ++i) overlapping_stairs.push_back({32 * i, 32 * i, 64, 64});
  const std::vector<SDL_Rect> cases[] = {
      stairs,
      {{0, 0, 64, 64}, {32, 32, 64, 64}},
      overlapping_stairs,
      {{0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0, 40, 40}, {60, 0, 40, 40}},
  };
  for (const std::vector<SDL_Rect>& boxes : cases) {
    const std::vector<SDL_Rect> parts = join_boxes(boxes, 600, 600);
    // The pixels a part holds that no box covers, counted one by one.
    for (const SDL_Rect& part : parts) {
      long beyond = 0;
      for (int y = part.y; y < part.y + part.h; ++y) {
        for (int x = part.x; x < part.x + part.w; ++x) {
          beyond += !inside_any({x, y}, boxes);
        }
      }
      EXPECT_LE(beyond, JOIN_SLACK)
          << boxes.size() << " boxes from " << boxes[0].x << ", " << boxes[0].y << ": part "
          << part.x << ", " << part.y << ", " << part.w << " by " << part.h;
    }
    for (const SDL_Rect& box : boxes) {
      for (const SDL_Point corner :
           {SDL_Point{box.x, box.y}, SDL_Point{box.x + box.w - 1, box.y + box.h - 1}}) {
        EXPECT_TRUE(inside_any(corner, parts)) << "box at " << box.x << ", " << box.y;
      }
    }
  }
  // The stairs join, but not into one part.
  EXPECT_GT(join_boxes(stairs, 600, 600).size(), 1U);
}

// Close boxes become one part, far ones stay apart, and past a number of parts the repaint
// takes the one rectangle round them all.
TEST(JoinBoxes, JoinsWhatIsCloseAndCutsToThePicture) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> boxes;
    std::vector<SDL_Rect> parts;
  };
  std::vector<SDL_Rect> scattered;  // one more than MOST_PARTS boxes, each far from the others
  for (std::size_t i = 0; i <= MOST_PARTS; ++i) {
    scattered.push_back({static_cast<int>(i % 5) * 100, static_cast<int>(i / 5) * 100, 20, 20});
  }
  const Case cases[] = {
      {"none", {}, {}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
      {"apart by less than the slack", {{0, 0, 28, 28}, {40, 0, 28, 28}}, {{0, 0, 68, 28}}},
      {"far apart", {{0, 0, 28, 28}, {200, 200, 28, 28}}, {{0, 0, 28, 28}, {200, 200, 28, 28}}},
      {"partly outside", {{-10, 590, 40, 40}}, {{0, 590, 30, 10}}},
      {"wholly outside", {{700, 700, 5, 5}}, {}},
      {"too many parts", scattered, {{0, 0, 420, 420}}},
  };
  for (const Case& c : cases) {
    const std::vector<SDL_Rect> parts = join_boxes(c.boxes, 600, 600);
    ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(SDL_RectEquals(&parts[i], &c.parts[i])) << c.what << ", part " << i;
    }
  }
}
