#pragma once

// The window keeps its picture from one frame to the next, so a frame paints again only the
// parts that changed since the last one, and the window shows only those anew. Which parts
// changed is not worked out rule by rule: the frame's drawing is sketched (noted shape by shape,
// not painted) and compared with the last frame's sketch, and every part that differs is painted
// by draw()'s own code, cut to that part.

#include <SDL2/SDL.h>

#include <vector>

#include "draw/sketch.hpp"
#include "draw/surface.hpp"
#include "draw/text.hpp"
#include "game/game.hpp"
#include "shell/frame.hpp"

class Repainter {
 public:
  // Brings `screen`, which holds the picture of the last call, to this frame's picture, the same
  // pixels draw() paints from scratch. Returns the rectangles that may have changed, for the
  // window to show; none when nothing did. `whole` paints and returns everything: the window has
  // lost its picture, or the surface is new.
  const std::vector<SDL_Rect>& repaint(const Game& game, SDL_Surface* screen, Fonts& fonts,
                                       const Outside& outside, bool whole);

 private:
  Sketch shown_;  // the picture on the screen surface
  Sketch next_;
  Surface sketch_surface_;  // notes into next_
  const SDL_Surface* screen_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<SDL_Rect> changed_;
};

// Joins boxes that overlap or lie close into fewer rectangles, cut to a surface of that size:
// fewer, slightly larger parts are cheaper to paint and to show than many small ones.
std::vector<SDL_Rect> join_boxes(const std::vector<SDL_Rect>& boxes, int width, int height);
