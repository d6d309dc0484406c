#include "draw/lines.hpp"

#include "draw/draw.hpp"

void write_centred_lines(Canvas& canvas, Fonts& fonts, int window_width, int window_height,
                         std::span<const TextLine> lines) {
  const int centre = floor_div(window_width, 2);
  const int middle = floor_div(window_height, 2);
  for (const TextLine& line : lines) {
    TTF_Font* face = line.face == Face::TITLE ? fonts.title_font() : fonts.font();
    fonts.write_centred(canvas, face, line.text, line.color, centre, middle + line.top);
  }
}
