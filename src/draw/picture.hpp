#pragma once

// A frame is recorded, not painted: every drawing call adds a shape to the frame's picture, and
// only execute() (draw/draw.hpp) turns shapes into pixels. Two pictures compared shape by shape
// tell where the window must change, and a new kind of drawing cannot slip past that comparison,
// because recording is the only way to draw.

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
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
  friend bool operator==(const TileLook&, const TileLook&) = default;
};

// The looks of the codes of a row of tiles, a code per TILE_BITS bits of the row's key, the
// first tile in the highest bits. A row of tiles is one shape, so a frame with a maze of a few
// hundred squares records a few dozen shapes.
struct TileSet {
  static constexpr int TILE_BITS = 3;
  int size = 0;     // of a square, in pixels
  int columns = 0;  // in a row, at most 64 / TILE_BITS
  std::array<TileLook, 1 << TILE_BITS> looks{};
  friend bool operator==(const TileSet&, const TileSet&) = default;
};

// The kinds of shape, each with what it needs to paint itself and nothing else. What each may
// change (its box) and how it paints stand side by side in draw/draw.cpp, one pair per kind.

struct FillShape {
  Box rect;
  Color color{};
  friend bool operator==(const FillShape&, const FillShape&) = default;
};

// Every pixel at most `radius` from the centre.
struct DiscShape {
  int cx = 0, cy = 0, radius = 0;
  Color color{};
  friend bool operator==(const DiscShape&, const DiscShape&) = default;
};

// A frame two pixels wide inside the rectangle.
struct OutlineShape {
  Box rect;
  Color color{};
  friend bool operator==(const OutlineShape&, const OutlineShape&) = default;
};

// One colour at one alpha blended over the whole picture.
struct LayerShape {
  Color color{};
  std::uint8_t alpha = 0;
  friend bool operator==(const LayerShape&, const LayerShape&) = default;
};

// The disc that the layer just before leaves clear; painted with that layer.
struct ClearDiscShape {
  int cx = 0, cy = 0, radius = 0;
  friend bool operator==(const ClearDiscShape&, const ClearDiscShape&) = default;
};

// A face by what it is rather than where it lies in memory: the family and style its file names,
// and the sizes and style SDL_ttf gives it. Texts in faces of other files or sizes are other
// shapes, whichever fonts recorded them, and fonts paint only the faces they hold.
struct TextFace {
  std::string family;
  std::string style;
  int height = 0;
  int ascent = 0;
  int ttf_style = 0;  // TTF_STYLE_BOLD and the like, as SDL_ttf was told
  friend bool operator==(const TextFace&, const TextFace&) = default;
};

// A text in a face, its rendered pixels placed at the rectangle, which has their size.
struct TextShape {
  TextFace face;
  std::string text;
  Color color{};
  Box rect;
  friend bool operator==(const TextShape&, const TextShape&) = default;
};

// Tiles of tiles.size pixels from (x, y) rightwards, coded by key. The tile set is held by
// value: a set changed in place is a different shape.
struct TileRowShape {
  TileSet tiles;
  int x = 0, y = 0;
  std::uint64_t key = 0;
  friend bool operator==(const TileRowShape&, const TileRowShape&) = default;
};

using ShapeKind = std::variant<FillShape, DiscShape, OutlineShape, LayerShape, ClearDiscShape,
                               TextShape, TileRowShape>;

struct Shape {
  ShapeKind what;
  Box box;  // the pixels the shape may change, within the picture; empty when none

  // Equal shapes paint the same pixels the same way: every field of every kind counts.
  friend bool operator==(const Shape&, const Shape&) = default;
};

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

  // Adds the shape with the box of pixels its kind may change, cut to the picture.
  void add(ShapeKind what);

 private:
  Picture& picture_;
};
