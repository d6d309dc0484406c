#pragma once

// What the puzzle and the reward choice share: a time limit, a dimmed scene and a countdown in
// whole seconds.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "draw/draw.hpp"
#include "draw/lines.hpp"
#include "game/game.hpp"

constexpr std::uint8_t ENCOUNTER_LAYER_ALPHA = 220;

// Whole seconds left of a limit, counted down from the opening: the full count through the
// first second, never below 0.
constexpr std::int64_t seconds_left(std::int64_t opened, std::int64_t now, std::int64_t limit_ms) {
  return std::max<std::int64_t>(0, limit_ms / 1000 - floor_div<std::int64_t>(now - opened, 1000));
}

// The first reading after `now` at which the countdown shows another second or the limit runs
// out: nothing else of an encounter changes without a key.
constexpr std::int64_t next_countdown_change(std::int64_t opened, std::int64_t now,
                                             std::int64_t limit_ms) {
  const std::int64_t next_second =
      opened + 1000 * (floor_div<std::int64_t>(now - opened, 1000) + 1);
  return std::min(next_second, opened + limit_ms + 1);
}

// Play resumes, with nothing granted, once more than the limit has passed since the opening.
inline void resume_play_after(Game& game, std::int64_t opened, std::int64_t limit_ms) {
  if (game.current_time - opened > limit_ms) game.game_state = GameState::PLAYING;
}

// The scene dimmed under a dark layer, and the encounter's lines over it.
inline void draw_encounter_screen(Canvas& canvas, Fonts& fonts, std::span<const TextLine> lines) {
  blend_layer(canvas, {0, 0, 0}, ENCOUNTER_LAYER_ALPHA);
  write_centred_lines(canvas, fonts, lines);
}
