#include "actors/ghost.hpp"

#include "draw/draw.hpp"

namespace {

constexpr int BODY_SIZE = TILE_SIZE - 4;
constexpr int EYE_LEFT = 8;
constexpr int EYE_RIGHT = 20;
constexpr int EYE_TOP = 8;
constexpr int EYE_RADIUS = 3;

// Squared distances between whole cells order exactly as the true distances do.
int squared_distance(GridCell a, GridCell b) {
  const int dx = a.column - b.column;
  const int dy = a.row - b.row;
  return dx * dx + dy * dy;
}

}  // namespace

Ghost::Ghost(const GhostRow& row)
    : x(row.start.column * TILE_SIZE),
      y(row.start.row * TILE_SIZE),
      color(row.color),
      ghost_type(row.type),
      corner(row.corner) {}

GridCell Ghost::target(GridCell own, const Gluttle& gluttle) const {
  const GridCell avatar = gluttle.get_grid_pos();
  const Direction ahead = gluttle.dir;
  switch (ghost_type) {
    case GhostType::RED: return avatar;
    case GhostType::PINK: return {avatar.column + 2 * ahead.dx, avatar.row + 2 * ahead.dy};
    case GhostType::BLUE: return {avatar.column - ahead.dx, avatar.row - ahead.dy};
    case GhostType::ORANGE:
      if (squared_distance(own, avatar) < ORANGE_SHY_DISTANCE * ORANGE_SHY_DISTANCE) return corner;
      return avatar;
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

void Ghost::draw(Canvas& canvas, int left, int top) const {
  const int px = left + x;
  const int py = top + y;
  constexpr int inset = (TILE_SIZE - BODY_SIZE) / 2;
  fill_circle(canvas, px + TILE_SIZE / 2, py + TILE_SIZE / 2, BODY_SIZE / 2, color);
  fill_rect(canvas, px + inset, py + TILE_SIZE / 2, BODY_SIZE, BODY_SIZE / 2, color);
  fill_circle(canvas, px + EYE_LEFT, py + EYE_TOP, EYE_RADIUS, WHITE);
  fill_circle(canvas, px + EYE_RIGHT, py + EYE_TOP, EYE_RADIUS, WHITE);
}

std::array<Ghost, GHOST_COUNT> make_ghosts() {
  return {Ghost(GHOST_TABLE[0]), Ghost(GHOST_TABLE[1]), Ghost(GHOST_TABLE[2]),
          Ghost(GHOST_TABLE[3])};
}
