#include "draw/lines.hpp"

#include "draw/draw.hpp"

void write_centred_lines(Canvas& canvas, Fonts& fonts, std::span<const TextLine> lines) {
  const int centre = floor_div(canvas.width(), 2);
  const int middle = floor_div(canvas.height(), 2);
  for (const TextLine& line : lines) {
    TTF_Font* face = line.face == Face::TITLE ? fonts.title_font() : fonts.font();
    fonts.write_centred(canvas, face, line.text, line.color, centre, middle + line.top);
  }
}
