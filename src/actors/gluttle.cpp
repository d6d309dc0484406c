#include "actors/gluttle.hpp"

#include "draw/draw.hpp"

GridCell Gluttle::get_grid_pos() const { return cell_at_pixel(x, y); }

bool Gluttle::is_valid_direction(const Grid& grid, Direction d) const {
  const GridCell here = get_grid_pos();
  return is_enterable(grid, {here.column + d.dx, here.row + d.dy});
}

void Gluttle::update(const Grid& grid) {
  if (x % TILE_SIZE == 0 && y % TILE_SIZE == 0) {
    if (is_valid_direction(grid, next_dir)) dir = next_dir;
    if (!is_valid_direction(grid, dir)) dir = STAND;
  }
  // No horizontal wrap: the bounds rule already stops the avatar at the side passage's ends.
  x += dir.dx * speed;
  y += dir.dy * speed;
}

void Gluttle::draw(Canvas& canvas, int left, int top) const {
  constexpr int half = TILE_SIZE / 2;
  fill_circle(canvas, left + x + half, top + y + half, GLUTTLE_RADIUS, YELLOW);
}

void steer(Gluttle& gluttle, SDL_Keycode key) {
  if (key == SDLK_a || key == SDLK_LEFT) gluttle.next_dir = LEFT;
  if (key == SDLK_d || key == SDLK_RIGHT) gluttle.next_dir = RIGHT;
  if (key == SDLK_w || key == SDLK_UP) gluttle.next_dir = UP;
  if (key == SDLK_s || key == SDLK_DOWN) gluttle.next_dir = DOWN;
}
