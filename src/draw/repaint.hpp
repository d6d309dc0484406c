#pragma once

// The window keeps its picture from one frame to the next, so a frame paints again only the
// parts that changed since the last one, and the window shows only those anew. Which parts
// changed is not worked out rule by rule: the new picture is compared with the last one shape by
// shape, and every part where they differ is executed again, cut to that part.

#include <SDL2/SDL.h>

#include <vector>

#include "draw/picture.hpp"

class Fonts;

// What the surface and the window still hold of the last picture.
enum class Kept {
  PICTURE,  // both hold it: only what changed is painted and shown
  SURFACE,  // the window lost it (an exposure), the surface did not: what changed is painted,
            // and everything is shown
  NOTHING,  // the surface is new or was painted by someone else: everything is painted and shown
};

class Repainter {
 public:
  // Brings `surface` to `next`, the picture just recorded, and returns the rectangles the window
  // must show anew (none when nothing changed). Pixel for pixel the surface then holds what
  // executing `next` from scratch gives. `next` is swapped with the last picture, so recording
  // into it again reuses the storage.
  const std::vector<SDL_Rect>& repaint(Picture& next, SDL_Surface* surface, Fonts& fonts,
                                       Kept kept);

  // The picture the surface holds.
  const Picture& shown() const { return shown_; }

 private:
  Picture shown_;
  const SDL_Surface* surface_ = nullptr;  // the surface shown_ was painted on
  std::vector<SDL_Rect> parts_;
};

// The boxes of the shapes of either picture left unpaired when equal shapes are paired in the
// same order in both: outside these boxes both pictures are the same, because every other pixel
// is covered by the same shapes in the same order. Where only the disc a layer leaves clear
// moved (the shapes before both discs paired), the rectangles round the crescents between the
// two discs stand for both discs' boxes.
std::vector<SDL_Rect> changed_boxes(const Picture& before, const Picture& after);

// Joins boxes that overlap or lie close into fewer rectangles, cut to a picture of that size:
// fewer, slightly larger parts are cheaper to paint and to show than many small ones.
std::vector<SDL_Rect> join_boxes(const std::vector<SDL_Rect>& boxes, int width, int height);

// How many pixels a part joined from boxes may hold beyond them.
constexpr long JOIN_SLACK = long{32} * 32;
// Past this many parts they are painted as the one rectangle round them all.
constexpr std::size_t MOST_PARTS = 24;
// Past this many boxes (a shaking maze moves every shape) they are not worth joining one by one.
constexpr std::size_t MOST_BOXES = 4 * MOST_PARTS;
