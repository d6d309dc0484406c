#pragma once

// The small drawing kit every subsystem records its shapes with, and the one function that turns
// a picture into pixels. Shapes may lie partly or wholly off the picture (a narrow window gives
// a negative maze origin): execution clips them.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "draw/palette.hpp"
#include "draw/picture.hpp"

class Fonts;

// Whole-number division rounding toward negative infinity; C++ '/' truncates toward zero.
template <typename Int>
constexpr Int floor_div(Int a, Int b) {
  const Int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

void fill_rect(Canvas& canvas, int x, int y, int w, int h, Color color);

// Every pixel whose distance from the centre is at most the radius.
void fill_circle(Canvas& canvas, int cx, int cy, int radius, Color color);

// A rectangle outline two pixels wide, lying inside the given rectangle.
void outline_rect(Canvas& canvas, int x, int y, int w, int h, Color color);

// One colour at one alpha over the whole picture, exactly as SDL's blit of a layer of that
// colour and alpha would blend it.
void blend_layer(Canvas& canvas, Color color, std::uint8_t alpha);

// The same, leaving a disc clear: the pixels at most `radius` from (cx, cy), as in fill_circle.
void blend_layer_around(Canvas& canvas, Color color, std::uint8_t alpha, int cx, int cy,
                        int radius);

// A row of tiles from (x, y) rightwards, one code per tile in `codes`, as `tiles` draws them.
void draw_tile_row(Canvas& canvas, const TileSet& tiles, int x, int y, std::uint64_t codes);

// Rectangles that together hold every pixel inside one of the two discs and not the other:
// where a layer changes when only the disc it leaves clear moves. They hug the two crescents a
// move leaves, rather than covering both discs.
void disc_change(const ClearDiscShape& before, const ClearDiscShape& after,
                 std::vector<SDL_Rect>& out);

// Blends `from` of a surface with per-pixel alpha onto the target at (x, y), cut as
// SDL_BlitSurface cuts, with one integer formula on every processor: each colour channel
// (s·a >> 8) + (d·(255 − a) >> 8), the byte above them (a·255 >> 8) + (d·(255 − a) >> 8), alpha
// 0 leaving the pixel and 255 copying it. That is SDL 2.26's MMX blit, the desktop's on x86-64;
// SDL's plain blit, the browser's, rounds otherwise. Other formats than an ARGB8888 source over
// an XRGB or XBGR target are SDL's to blit.
void blend_pixels(SDL_Surface* source, SDL_Rect from, SDL_Surface* target, int x, int y);

// Paints the picture's shapes onto the surface, in order, cut to `part` when one is given: only
// the shapes whose boxes meet it are executed. This is the only code that writes the pixels of
// a frame. Leaves the surface's clip rectangle as it found it.
void execute(const Picture& picture, SDL_Surface* surface, Fonts& fonts,
             const SDL_Rect* part = nullptr);
