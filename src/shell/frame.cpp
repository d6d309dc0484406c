#include "shell/frame.hpp"

#include "actors/play.hpp"
#include "draw/draw.hpp"
#include "shell/keys.hpp"

bool update(Game& game, std::int64_t now, const std::vector<Event>& events) {
  game.current_time = now;

  for (const Event& event : events) {
    switch (event.kind) {
      case Event::Kind::CLOSE: return false;
      case Event::Kind::RESIZE:
        game.WIDTH = event.width;
        game.HEIGHT = event.height;
        game.OFFSET_X = offset_x_for_width(event.width);
        break;
      case Event::Kind::KEY: handle_key(game, event.key); break;
    }
  }

  if (game.game_state == GameState::PLAYING) play_update(game);
  return true;
}

void draw(const Game& game, SDL_Surface* screen) {
  fill_rect(screen, 0, 0, screen->w, screen->h, BLACK);
  const int left = game.OFFSET_X + game.shake_x;
  const int top = OFFSET_Y + game.shake_y;
  draw_grid(game.MAP, screen, left, top);
  game.gluttle.draw(screen, left, top);
  for (const Ghost& ghost : game.ghosts) ghost.draw(screen, left, top);
}
