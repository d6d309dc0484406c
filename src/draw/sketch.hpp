#pragma once

// A frame's drawing noted shape by shape instead of painted. Every shape carries the box of
// pixels it may change; comparing the sketches of two frames tells where their pictures can
// differ, so that only those parts need painting again.

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draw/palette.hpp"
#include "draw/surface.hpp"

struct Shape {
  enum class Kind : std::uint8_t { FILL, DISC, OUTLINE, LAYER, CLEAR_DISC, TEXT };
  Kind kind = Kind::FILL;
  std::uint8_t alpha = 0;  // of a layer
  Color color{};
  // A rectangle (x, y, w, h); a disc's centre (x, y) and radius (w); a text's top-left corner.
  int x = 0, y = 0, w = 0, h = 0;
  const void* face = nullptr;  // of a text
  std::string text;
  SDL_Rect box{};  // the pixels the shape may change, within the surface; empty when none

  // Two shapes are the same when they paint the same pixels the same way.
  bool same_as(const Shape& other) const;
};

// A shape of the kit's own (not a text), with the numbers it was drawn with.
Shape kit_shape(Shape::Kind kind, Color color, std::uint8_t alpha, SDL_Rect numbers, SDL_Rect box);

class Sketch {
 public:
  void clear() { shapes_.clear(); }
  // Notes a shape in drawing order, its box cut to the surface it was drawn on.
  void note(const SDL_Surface* surface, Shape shape);
  const std::vector<Shape>& shapes() const { return shapes_; }
  void swap(Sketch& other) noexcept { shapes_.swap(other.shapes_); }

 private:
  std::vector<Shape> shapes_;
};

// A surface of that size that paints nothing: the drawing kit notes in the sketch every shape
// drawn on it. Null when SDL cannot make one.
Surface make_sketch_surface(int width, int height, Sketch& sketch);

// The sketch a surface notes its shapes in, or null for a surface that paints.
Sketch* sketch_of(const SDL_Surface* surface);

// The boxes of the shapes that are in one sketch and not in the other: outside them both
// pictures are the same, because the shapes they share cover every other pixel in the same order.
// Nullopt when the shared shapes come in another order, and so anything may have changed.
std::optional<std::vector<SDL_Rect>> changed_boxes(const Sketch& before, const Sketch& after);
