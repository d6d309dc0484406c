#include "shell/icon.hpp"

#include <cmath>
#include <cstdio>

#include "draw/draw.hpp"
#include "draw/text.hpp"

namespace {

// Shapes are laid out on a 64-unit square. The chaser and the avatar keep their in-game size
// against a 28-unit cell, so the icon shows them as the maze does.
constexpr double UNITS = 64;

struct IconShape {
  enum class Kind { DISC, BOX } kind;
  double x, y;  // a disc's centre, a box's top-left corner
  double w, h;  // a disc's radius in w; a box's size
  Color color;
};

constexpr double FLOOR_EDGE = 4;  // margin around the floor
constexpr double FLOOR_SIZE = UNITS - 2 * FLOOR_EDGE;
constexpr double FLOOR_CORNER = 8;
constexpr double CHASER_X = 30, CHASER_Y = 8;  // the chaser's 28-unit cell
constexpr double AVATAR_X = 22, AVATAR_Y = 44;

// Drawn in order, later shapes over earlier ones. The floor's rounded square is two crossed boxes
// and four corner discs, so the raster needs nothing beyond the game's own shapes.
constexpr IconShape SHAPES[] = {
    {IconShape::Kind::BOX, FLOOR_EDGE + FLOOR_CORNER, FLOOR_EDGE, FLOOR_SIZE - 2 * FLOOR_CORNER,
     FLOOR_SIZE, BLACK},
    {IconShape::Kind::BOX, FLOOR_EDGE, FLOOR_EDGE + FLOOR_CORNER, FLOOR_SIZE,
     FLOOR_SIZE - 2 * FLOOR_CORNER, BLACK},
    {IconShape::Kind::DISC, FLOOR_EDGE + FLOOR_CORNER, FLOOR_EDGE + FLOOR_CORNER, FLOOR_CORNER, 0,
     BLACK},
    {IconShape::Kind::DISC, UNITS - FLOOR_EDGE - FLOOR_CORNER, FLOOR_EDGE + FLOOR_CORNER,
     FLOOR_CORNER, 0, BLACK},
    {IconShape::Kind::DISC, FLOOR_EDGE + FLOOR_CORNER, UNITS - FLOOR_EDGE - FLOOR_CORNER,
     FLOOR_CORNER, 0, BLACK},
    {IconShape::Kind::DISC, UNITS - FLOOR_EDGE - FLOOR_CORNER, UNITS - FLOOR_EDGE - FLOOR_CORNER,
     FLOOR_CORNER, 0, BLACK},
    // Dots still ahead of the avatar.
    {IconShape::Kind::DISC, 42, AVATAR_Y, 3, 0, WHITE},
    {IconShape::Kind::DISC, 52, AVATAR_Y, 3, 0, WHITE},
    {IconShape::Kind::DISC, AVATAR_X, AVATAR_Y, 12, 0, YELLOW},
    // The chaser as the game draws it: a round head over a square skirt, two white eyes.
    {IconShape::Kind::DISC, CHASER_X + 14, CHASER_Y + 14, 12, 0, RED},
    {IconShape::Kind::BOX, CHASER_X + 2, CHASER_Y + 14, 24, 12, RED},
    {IconShape::Kind::DISC, CHASER_X + 8, CHASER_Y + 8, 3, 0, WHITE},
    {IconShape::Kind::DISC, CHASER_X + 20, CHASER_Y + 8, 3, 0, WHITE},
};

int scaled(double units, double scale) { return static_cast<int>(std::lround(units * scale)); }

std::string hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

Surface make_icon(int size) {
  Surface icon = make_surface(size, size);
  if (!icon) return icon;
  Picture picture;
  Canvas canvas(picture, size, size);
  const double scale = size / UNITS;
  for (const IconShape& s : SHAPES) {
    switch (s.kind) {
      case IconShape::Kind::DISC:
        fill_circle(canvas, scaled(s.x, scale), scaled(s.y, scale), scaled(s.w, scale), s.color);
        break;
      case IconShape::Kind::BOX: {
        // Edges rounded on their own, so boxes that meet in units meet in pixels too.
        const int left = scaled(s.x, scale), top = scaled(s.y, scale);
        fill_rect(canvas, left, top, scaled(s.x + s.w, scale) - left,
                  scaled(s.y + s.h, scale) - top, s.color);
        break;
      }
    }
  }
  Fonts no_text;
  execute(picture, icon.get(), no_text);
  return icon;
}

std::string icon_svg() {
  const std::string side = number(UNITS);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" +
                    side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
  for (const IconShape& s : SHAPES) {
    switch (s.kind) {
      case IconShape::Kind::DISC:
        svg += "  <circle cx=\"" + number(s.x) + "\" cy=\"" + number(s.y) + "\" r=\"" +
               number(s.w) + "\" fill=\"" + hex(s.color) + "\"/>\n";
        break;
      case IconShape::Kind::BOX:
        svg += "  <rect x=\"" + number(s.x) + "\" y=\"" + number(s.y) + "\" width=\"" +
               number(s.w) + "\" height=\"" + number(s.h) + "\" fill=\"" + hex(s.color) + "\"/>\n";
        break;
    }
  }
  svg += "</svg>\n";
  return svg;
}
