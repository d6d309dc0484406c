#pragma once

// The moving squares of the references (squares.cpp on the desktop, web_squares.cpp in a page):
// each a maze cell's size, going back and forth along its row, so that both move them alike.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

constexpr int SIDE = 28;

struct Square {
  SDL_Rect place;
  int step;  // pixels a frame, its sign the direction
  SDL_Color colour;
};

// Back and forth between the window's edges, so that every place it takes is inside.
inline void move(Square& square, int width) {
  const int right = std::max(0, width - SIDE);
  square.place.x += square.step;
  if (square.place.x < 0 || square.place.x > right) {
    square.step = -square.step;
    square.place.x = std::clamp(square.place.x, 0, right);
  }
}

// The part of `from` that `to`, of the same row and size, does not cover: the strip on the side
// it moved away from, or all of it when they do not meet.
inline SDL_Rect uncovered(const SDL_Rect& from, const SDL_Rect& to) {
  const int shift = to.x - from.x;
  if (std::abs(shift) >= from.w) return from;
  return shift >= 0 ? SDL_Rect{from.x, from.y, shift, from.h}
                    : SDL_Rect{to.x + to.w, from.y, -shift, from.h};
}
