#include "shell/frame.hpp"

#include <algorithm>

#include "draw/draw.hpp"
#include "encounters/blindness.hpp"
#include "encounters/reward_choice.hpp"
#include "encounters/word_puzzle.hpp"
#include "rules/keys.hpp"
#include "rules/pickups.hpp"
#include "rules/play.hpp"
#include "rules/shake.hpp"
#include "scores/table_store.hpp"
#include "scores/table_writer.hpp"
#include "shell/hud.hpp"
#include "shell/screens.hpp"
#include "sound/keeper.hpp"

namespace {

// The item the avatar just took starts its encounter.
void hand_over(Game& game) {
  switch (game.outcome.item_taken) {
    case TILE_PUZZLE: start_word_puzzle(game); break;
    case TILE_REWARD: start_reward_choice(game); break;
    case TILE_POISON: start_blindness(game); break;
    case TILE_DOT:
    case TILE_WALL:
    case TILE_EMPTY: break;
  }
}

// The end tests run even when the item just taken has opened its own state.
void play_frame(Game& game) {
  move_actors(game);
  take_pickup(game);
  hand_over(game);
  check_victory(game);
  check_contact(game);
}

// Returns false on a close: nothing queued behind it counts.
bool handle_events(Game& game, const std::vector<Event>& events, const Outside& outside) {
  for (const Event& event : events) {
    switch (event.kind) {
      case Event::Kind::CLOSE: return false;
      case Event::Kind::RESIZE:
        game.WIDTH = event.width;
        game.HEIGHT = event.height;
        game.OFFSET_X = offset_x_for_width(event.width);
        break;
      case Event::Kind::KEY: handle_key(game, event.key); break;
      case Event::Kind::AUDIO_LOST:
        if (outside.audio_keeper != nullptr) outside.audio_keeper->lost();
        break;
    }
  }
  return true;
}

}  // namespace

bool update(Game& game, std::int64_t now, const std::vector<Event>& events,
            const Outside& outside) {
  game.current_time = now;
  game.outcome = {};

  update_shake(game);
  expire_blindness(game);
  respawn_item(game);
  if (!handle_events(game, events, outside)) return false;

  switch (game.game_state) {
    case GameState::PLAYING: play_frame(game); break;
    case GameState::WORD_PUZZLE: update_word_puzzle(game); break;
    case GameState::REWARD_CHOICE: update_reward_choice(game); break;
    case GameState::MENU:
    case GameState::NAME_INPUT:
    case GameState::GAMEOVER:
    case GameState::VICTORY: break;
  }

  for (const Tone tone : game.outcome.tones_asked) {
    if (outside.audio_keeper != nullptr) {
      outside.audio_keeper->play(game.sound_enabled, tone);
    } else {
      play_sound(outside.sound, game.sound_enabled, tone);
    }
  }
  // A result that cannot be stored is reported there and costs nothing else.
  if (game.outcome.result_to_enter) {
    if (outside.table_writer != nullptr) {
      outside.table_writer->enter(game.player_name, game.score);
    } else {
      save_highscore(outside.score_dir, game.player_name, game.score);
    }
  }
  return true;
}

std::int64_t next_change(const Game& game, GameState before) {
  const std::int64_t next_frame = game.current_time + 1;
  // The shake draws its offsets from the game's random engine every frame it runs, so skipping
  // one would change every later roll; and the frame after its last puts the scene back.
  const bool shaking =
      (game.shake_timer > 0 && game.screen_shake_enabled) || game.shake_x != 0 || game.shake_y != 0;
  if (game.game_state != before || shaking) {
    return next_frame;
  }
  std::int64_t next = blindness_next_change(game);
  switch (game.game_state) {
    case GameState::PLAYING: return next_frame;
    case GameState::WORD_PUZZLE: next = std::min(next, word_puzzle_next_change(game)); break;
    case GameState::REWARD_CHOICE: next = std::min(next, reward_choice_next_change(game)); break;
    case GameState::MENU:  // the table changing under it wakes the loop with an event
    case GameState::NAME_INPUT:
    case GameState::GAMEOVER:
    case GameState::VICTORY: break;
  }
  return next;
}

const std::vector<HighScoreEntry>& table_shown(const Game& game, const Outside& outside) {
  static const std::vector<HighScoreEntry> NONE;
  if (state_kind(game.game_state) != StateKind::MENU) return NONE;
  return outside.menu_scores.table(outside.score_dir);
}

void draw(const Game& game, Canvas& canvas, Fonts& fonts,
          const std::vector<HighScoreEntry>& table) {
  // The menu's opaque layer hides everything drawn before it: the scene is not drawn at all.
  if (state_kind(game.game_state) == StateKind::MENU) {
    draw_menu(game, canvas, fonts, table);
    return;
  }
  fill_rect(canvas, 0, 0, canvas.width(), canvas.height(), BLACK);
  const int left = game.OFFSET_X + game.shake_x;
  const int top = OFFSET_Y + game.shake_y;
  draw_grid(game.MAP, canvas, left, top);
  game.gluttle.draw(canvas, left, top);
  for (const Ghost& ghost : game.ghosts) ghost.draw(canvas, left, top);
  if (game.poison_active) draw_blindness(game, canvas, fonts);
  draw_hud(game, canvas, fonts);

  switch (game.game_state) {
    case GameState::NAME_INPUT: draw_name_input(game, canvas, fonts); break;
    case GameState::GAMEOVER: draw_game_over(canvas, fonts); break;
    case GameState::VICTORY: draw_victory(canvas, fonts); break;
    case GameState::WORD_PUZZLE: draw_word_puzzle(game, canvas, fonts); break;
    case GameState::REWARD_CHOICE: draw_reward_choice(game, canvas, fonts); break;
    case GameState::MENU:  // drawn above
    case GameState::PLAYING: break;
  }
}
