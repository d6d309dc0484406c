#include "encounters/blindness.hpp"

#include <algorithm>
#include <string>

#include "draw/draw.hpp"

namespace {

constexpr Color DARKNESS{5, 5, 10};
constexpr std::uint8_t DARKNESS_ALPHA = 245;

}  // namespace

void start_blindness(Game& game) {
  game.poison_active = true;
  if (game.current_time < game.poison_expire_time) {
    game.poison_expire_time += BLINDNESS_MS;
  } else {
    game.poison_expire_time = game.current_time + BLINDNESS_MS;
  }
  game.shake_timer = POISON_SHAKE_FRAMES;
  game.outcome.tones_asked.push_back(Tone::POISON);
}

void expire_blindness(Game& game) {
  if (game.poison_active && game.current_time > game.poison_expire_time) {
    game.poison_active = false;
  }
}

std::int64_t blindness_next_change(const Game& game) {
  if (!game.poison_active) return NEVER_CHANGES;
  // The count shows k while the time left is k whole seconds and some, so it shows k - 1 from
  // one past k seconds before the end, and the blindness ends one past its end.
  const std::int64_t shown =
      floor_div<std::int64_t>(game.poison_expire_time - game.current_time, 1000);
  return game.poison_expire_time - 1000 * std::max<std::int64_t>(0, shown) + 1;
}

std::string blindness_countdown(const Game& game) {
  const std::int64_t time_left = std::max<std::int64_t>(
      0, floor_div<std::int64_t>(game.poison_expire_time - game.current_time, 1000));
  return "AMBUSH BLINDNESS! " + std::to_string(time_left) + "s";
}

void draw_blindness(const Game& game, Canvas& canvas, Fonts& fonts) {
  constexpr int half = TILE_SIZE / 2;
  const int cx = game.shake_x + game.OFFSET_X + game.gluttle.x + half;
  const int cy = game.shake_y + OFFSET_Y + game.gluttle.y + half;
  blend_layer_around(canvas, DARKNESS, DARKNESS_ALPHA, cx, cy, CLEAR_RADIUS);
  fonts.write_centred(canvas, fonts.font(), blindness_countdown(game), PURPLE,
                      floor_div(canvas.width(), 2), BLINDNESS_TEXT_TOP);
}
