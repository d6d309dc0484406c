#pragma once

// The full-window screens are a few centred lines each: a screen is a table of them, and one
// function places them all, so every screen measures and centres its texts the same way.

#include <SDL2/SDL.h>

#include <span>
#include <string>

#include "draw/palette.hpp"
#include "draw/text.hpp"

enum class Face { BODY, TITLE };

struct TextLine {
  Face face;
  std::string text;
  Color color;
  int top;  // of the text, in pixels below the window's middle row (negative: above it)
};

// Writes each line centred on the canvas's middle column, the size the background is drawn to
// as well. Half the width and height are rounded down, like every other division of whole pixels.
void write_centred_lines(Canvas& canvas, Fonts& fonts, std::span<const TextLine> lines);
