#pragma once

// A frame's drawing noted shape by shape instead of painted. Every shape carries the box of
// pixels it may change; comparing the sketches of two frames tells where their pictures can
// differ, so that only those parts need painting again.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/palette.hpp"
#include "draw/surface.hpp"

struct Shape {
  enum class Kind : std::uint8_t { FILL, DISC, OUTLINE, LAYER, CLEAR_DISC, TEXT, GROUP };
  Kind kind = Kind::FILL;
  std::uint8_t alpha = 0;  // of a layer
  Color color{};
  // A rectangle (x, y, w, h); a disc's centre (x, y) and radius (w); a text's top-left corner.
  int x = 0, y = 0, w = 0, h = 0;
  const void* face = nullptr;    // of a text
  std::uint64_t key = 0;         // of a group
  std::uint32_t text_start = 0;  // a text's bytes, in its sketch's text store
  std::uint32_t text_size = 0;
  SDL_Rect box{};  // the pixels the shape may change, within the surface; empty when none
};

class Sketch {
 public:
  void clear() {
    shapes_.clear();
    texts_.clear();
  }
  // Notes a shape in drawing order, its box cut to the surface it was drawn on.
  using Kind = Shape::Kind;
  void note(const SDL_Surface* surface, Kind kind, Color color, std::uint8_t alpha,
            SDL_Rect numbers, SDL_Rect box, const void* face = nullptr, std::string_view text = {});
  // Notes a group of shapes that its drawer knows to stay inside `box`, and to look the same
  // whenever the box and the key are the same, as one shape.
  void note_group(const SDL_Surface* surface, SDL_Rect box, std::uint64_t key);
  const std::vector<Shape>& shapes() const { return shapes_; }
  std::string_view text_of(const Shape& shape) const {
    return std::string_view(texts_).substr(shape.text_start, shape.text_size);
  }
  void swap(Sketch& other) noexcept {
    shapes_.swap(other.shapes_);
    texts_.swap(other.texts_);
  }

 private:
  std::vector<Shape> shapes_;
  std::string texts_;
};

// A surface of that size that paints nothing: the drawing kit notes in the sketch every shape
// drawn on it. Null when SDL cannot make one.
Surface make_sketch_surface(int width, int height, Sketch& sketch);

// The sketch a surface notes its shapes in, or null for a surface that paints.
Sketch* sketch_of(const SDL_Surface* surface);

// The boxes of the shapes of either sketch left unpaired when equal shapes are paired in the same
// order in both: outside these boxes both pictures are the same, because every other pixel is
// covered by the same shapes in the same order.
std::vector<SDL_Rect> changed_boxes(const Sketch& before, const Sketch& after);
