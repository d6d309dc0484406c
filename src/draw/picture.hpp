#pragma once

// A frame is recorded, not painted: every drawing call adds a shape to the frame's picture, and
// only execute() (draw/draw.hpp) turns shapes into pixels. Two pictures compared shape by shape
// tell where the window must change, and a new kind of drawing cannot slip past that comparison,
// because recording is the only way to draw.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/palette.hpp"

// A rectangle of pixels. SDL_Rect has no comparison, and shapes compare field by field.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  SDL_Rect rect() const { return {x, y, w, h}; }
  friend bool operator==(const Box&, const Box&) = default;
};

// How one tile code of a row of tiles looks in its square.
struct TileLook {
  enum class Kind : std::uint8_t { NOTHING, OUTLINE, DISC };
  Kind kind = Kind::NOTHING;
  Color color{};
  int radius = 0;  // of a disc, round the square's centre
};

// The looks of the codes of a row of tiles, a code per TILE_BITS bits of the row's key, the
// first tile in the highest bits. A row of tiles is one shape, so a frame with a maze of a few
// hundred squares records a few dozen shapes.
struct TileSet {
  static constexpr int TILE_BITS = 3;
  int size = 0;     // of a square, in pixels
  int columns = 0;  // in a row, at most 64 / TILE_BITS
  std::array<TileLook, 1 << TILE_BITS> looks{};
};

struct Shape {
  enum class Kind : std::uint8_t {
    FILL,        // the rectangle (x, y, w, h)
    DISC,        // every pixel at most w from (x, y)
    OUTLINE,     // a frame two pixels wide inside the rectangle (x, y, w, h)
    LAYER,       // colour at alpha blended over the whole picture
    CLEAR_DISC,  // the disc (x, y, radius w) that the layer just before leaves clear
    TEXT,        // text in a face, its top-left corner at (x, y)
    TILE_ROW,    // tiles of tiles->size pixels from (x, y) rightwards, coded by key
  };
  Kind kind = Kind::FILL;
  std::uint8_t alpha = 0;  // of a layer
  Color color{};
  int x = 0, y = 0, w = 0, h = 0;
  TTF_Font* face = nullptr;  // of a text
  std::string text;
  const TileSet* tiles = nullptr;  // of a tile row
  std::uint64_t key = 0;           // of a tile row
  Box box;  // the pixels the shape may change, within the picture; empty when none

  // Equal shapes paint the same pixels the same way: every field counts.
  friend bool operator==(const Shape&, const Shape&) = default;
};

// A shape of that kind, colour and numbers, every other field left empty.
Shape shape(Shape::Kind kind, Color color, int x = 0, int y = 0, int w = 0, int h = 0);

// Shapes in drawing order, for a window of a size. Kept from frame to frame, so recording
// reuses its storage.
struct Picture {
  std::vector<Shape> shapes;
  int width = 0;
  int height = 0;
};

// Records one frame onto a picture, which it empties first. Every drawing function of the game
// takes a canvas; the box of each shape is cut to the picture.
class Canvas {
 public:
  Canvas(Picture& picture, int width, int height) : picture_(picture) {
    picture_.shapes.clear();
    picture_.width = width;
    picture_.height = height;
  }
  int width() const { return picture_.width; }
  int height() const { return picture_.height; }
  Box whole() const { return {0, 0, picture_.width, picture_.height}; }

  // Adds the shape with the box of pixels it may change, cut to the picture.
  void add(Shape shape, const Box& may_change);

 private:
  Picture& picture_;
};
