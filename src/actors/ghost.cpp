#include "actors/ghost.hpp"

#include <utility>

#include "draw/draw.hpp"

namespace {

GridCell corner_for(const std::string& ghost_type) {
  if (ghost_type == "red") return {17, 1};
  if (ghost_type == "pink") return {1, 1};
  if (ghost_type == "blue") return {17, 18};
  return {1, 18};
}

// Squared distances between whole cells order exactly as the true distances do.
int squared_distance(GridCell a, GridCell b) {
  const int dx = a.column - b.column;
  const int dy = a.row - b.row;
  return dx * dx + dy * dy;
}

}  // namespace

Ghost::Ghost(int column, int row, Color color, std::string ghost_type)
    : home_x(column),
      home_y(row),
      x(column * TILE_SIZE),
      y(row * TILE_SIZE),
      color(color),
      ghost_type(std::move(ghost_type)),
      corner(corner_for(this->ghost_type)) {}

GridCell Ghost::target(GridCell own, const Gluttle& gluttle) const {
  const GridCell avatar = gluttle.get_grid_pos();
  const Direction ahead = gluttle.dir;
  if (ghost_type == "pink") {
    return {avatar.column + 2 * ahead.dx, avatar.row + 2 * ahead.dy};
  }
  if (ghost_type == "blue") {
    return {avatar.column - ahead.dx, avatar.row - ahead.dy};
  }
  if (ghost_type == "orange" && squared_distance(own, avatar) < 5 * 5) {
    return corner;
  }
  return avatar;
}

void Ghost::update(const Gluttle& gluttle, const Grid& grid) {
  if (x % TILE_SIZE == 0 && y % TILE_SIZE == 0) {
    const GridCell own{x / TILE_SIZE, y / TILE_SIZE};
    const GridCell goal = target(own, gluttle);
    const Direction reverse{-dir.dx, -dir.dy};

    Direction best = reverse;  // taken only when every other way is closed
    int best_distance = -1;
    for (const Direction d : {DOWN, UP, RIGHT, LEFT}) {
      const GridCell next{own.column + d.dx, own.row + d.dy};
      if (d == reverse || !is_enterable(grid, next)) continue;
      const int distance = squared_distance(next, goal);
      if (best_distance < 0 || distance < best_distance) {
        best = d;
        best_distance = distance;
      }
    }
    dir = best;
  }
  x += dir.dx * speed;
  y += dir.dy * speed;
}

void Ghost::reset_to_corner() {
  x = corner.column * TILE_SIZE;
  y = corner.row * TILE_SIZE;
  dir = DOWN;
}

void Ghost::draw(SDL_Surface* surface, int left, int top) const {
  const int px = left + x;
  const int py = top + y;
  const int body = TILE_SIZE - 4;
  fill_circle(surface, px + TILE_SIZE / 2, py + TILE_SIZE / 2, body / 2, color);
  fill_rect(surface, px + 2, py + TILE_SIZE / 2, body, body / 2, color);
  fill_circle(surface, px + 8, py + 8, 3, WHITE);
  fill_circle(surface, px + 20, py + 8, 3, WHITE);
}

std::array<Ghost, 4> make_ghosts() {
  return {Ghost(9, 9, RED, "red"), Ghost(8, 10, PINK, "pink"), Ghost(10, 10, CYAN, "blue"),
          Ghost(9, 10, ORANGE, "orange")};
}
