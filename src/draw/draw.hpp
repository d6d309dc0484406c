#pragma once

// The small drawing kit every subsystem paints with. All shapes clip to the surface, so
// positions may lie partly or wholly off-screen (a narrow window gives a negative maze origin).

#include <SDL2/SDL.h>

#include <cstdint>

#include "draw/palette.hpp"

// Whole-number division rounding toward negative infinity; C++ '/' truncates toward zero.
template <typename Int>
constexpr Int floor_div(Int a, Int b) {
  const Int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

void fill_rect(SDL_Surface* surface, int x, int y, int w, int h, Color color);

// Every pixel whose distance from the centre is at most the radius.
void fill_circle(SDL_Surface* surface, int cx, int cy, int radius, Color color);

// A rectangle outline two pixels wide, lying inside the given rectangle.
void outline_rect(SDL_Surface* surface, int x, int y, int w, int h, Color color);

// Blends one colour at one alpha over the whole surface, exactly as SDL's blit of a layer of that
// colour and alpha would, but in a single pass and without making the layer.
void blend_layer(SDL_Surface* surface, Color color, std::uint8_t alpha);

// The same, leaving a disc clear: the pixels at most `radius` from (cx, cy), as in fill_circle.
void blend_layer_around(SDL_Surface* surface, Color color, std::uint8_t alpha, int cx, int cy,
                        int radius);
