#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <string>

#include "actors/gluttle.hpp"
#include "draw/palette.hpp"
#include "maze/grid.hpp"

// One of the four chasers. They share a steering rule and differ only in the cell they aim for.
class Ghost {
 public:
  Ghost(int column, int row, Color color, std::string ghost_type);

  int home_x;
  int home_y;
  int x;
  int y;
  Color color;
  std::string ghost_type;  // "red", "pink", "blue" or "orange"
  int speed = 1;
  Direction dir = UP;
  GridCell corner;

  // The cell this chaser heads for, worked out from its own cell and the avatar's.
  GridCell target(GridCell own, const Gluttle& gluttle) const;

  // One frame: on a whole cell, pick the open neighbour nearest the target (never turning back
  // unless nothing else is open), then move.
  void update(const Gluttle& gluttle, const Grid& grid);

  void reset_to_corner();

  // (left, top) is the screen position of maze pixel (0, 0), shake included.
  void draw(SDL_Surface* surface, int left, int top) const;
};

// The four chasers of a new game, in the order they are updated, drawn and tested.
std::array<Ghost, 4> make_ghosts();
