#pragma once

#include <SDL2/SDL.h>

#include <array>

#include "actors/gluttle.hpp"
#include "draw/palette.hpp"
#include "maze/grid.hpp"

// The target rule a chaser follows; the names say which colour of chaser follows it.
// BLUE is drawn in cyan, since blue is the walls' colour.
enum class GhostType { RED, PINK, BLUE, ORANGE };

constexpr int GHOST_COUNT = 4;
constexpr int GHOST_SPEED = 1;
// "orange" heads for its corner while the avatar is nearer than this many cells.
constexpr int ORANGE_SHY_DISTANCE = 5;

// Everything that sets one chaser apart from the others.
struct GhostRow {
  GhostType type;
  GridCell start;
  Color color;
  GridCell corner;
};

// The four chasers, in the order they are updated, drawn and tested for contact.
constexpr std::array<GhostRow, GHOST_COUNT> GHOST_TABLE = {{
    {GhostType::RED, {9, 9}, RED, {17, 1}},
    {GhostType::PINK, {8, 10}, PINK, {1, 1}},
    {GhostType::BLUE, {10, 10}, CYAN, {17, 18}},  // cyan: blue is the walls' colour
    {GhostType::ORANGE, {9, 10}, ORANGE, {1, 18}},
}};

// One of the four chasers. They share a steering rule and differ only in the cell they aim for.
class Ghost {
 public:
  // Standing on its start cell, heading up.
  explicit Ghost(const GhostRow& row);

  int x;
  int y;
  Color color;
  GhostType ghost_type;
  int speed = GHOST_SPEED;
  Direction dir = UP;
  GridCell corner;

  // The cell this chaser heads for, worked out from its own cell and the avatar's.
  GridCell target(GridCell own, const Gluttle& gluttle) const;

  // One frame: on a whole cell, pick the open neighbour nearest the target (never turning back
  // unless nothing else is open), then move.
  void update(const Gluttle& gluttle, const Grid& grid);

  void reset_to_corner();

  // (left, top) is the screen position of maze pixel (0, 0), shake included.
  void draw(Canvas& canvas, int left, int top) const;
};

// The four chasers of a new game, in table order.
std::array<Ghost, GHOST_COUNT> make_ghosts();
