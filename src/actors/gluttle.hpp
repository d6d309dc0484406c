#pragma once

#include <SDL2/SDL.h>

#include "maze/grid.hpp"

constexpr int GLUTTLE_SPEED = 2;
constexpr int GLUTTLE_RADIUS = 12;

// The player's avatar. Positions are maze pixels of the top-left corner of its 28 by 28 box.
class Gluttle {
 public:
  Gluttle(int x, int y) : x(x), y(y) {}

  int x;
  int y;
  Direction dir = STAND;
  Direction next_dir = STAND;
  int speed = GLUTTLE_SPEED;

  GridCell get_grid_pos() const;
  bool is_valid_direction(const Grid& grid, Direction d) const;

  // One frame of movement: turns are taken only while standing exactly on a cell.
  void update(const Grid& grid);

  // (left, top) is the screen position of maze pixel (0, 0), shake included.
  void draw(Canvas& canvas, int left, int top) const;
};

constexpr int GLUTTLE_START_X = 9 * TILE_SIZE;
constexpr int GLUTTLE_START_Y = 16 * TILE_SIZE;

// Arrow keys and W, A, S, D record the wanted direction; any other key is ignored.
void steer(Gluttle& gluttle, SDL_Keycode key);
