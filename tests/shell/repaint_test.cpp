#include "draw/repaint.hpp"

#include <gtest/gtest.h>

#include <random>

#include "offscreen_screen.hpp"
#include "play_kit.hpp"
#include "shell/loop.hpp"
#include "support.hpp"

// Long random play, where the picture kept from frame to frame must be, after every frame, the
// one executed from scratch; and so must the window's, which is shown only the rectangles
// the repaint names. Keys of every state, resizes (each giving a new, garbage-filled surface),
// exposures, shakes, encounters, the blindness, games lost and won, the table changing under the
// menu.
TEST(Repaint, KeptPictureIsAlwaysTheFrameDrawnFromScratch) {
  const ScratchDir dir;
  const Outside outside{test_outside().sound, dir.path};
  Fonts& fonts = test_fonts();
  Game game = test_game();
  std::mt19937 dice(2024);
  const auto one_in = [&](unsigned n) { return dice() % n == 0; };
  const auto typed_digit = [&](RawEvents& raw) {
    if (one_in(2)) {
      raw.press(SDLK_1, "1");
    } else {
      raw.press(SDLK_2, "2");
    }
  };

  // The game's own loop on a window in its format under X11 (32 bits, no alpha), whose new
  // surfaces, and whatever it shows before the first present, are leftovers.
  OffscreenScreen screen(game, SDL_PIXELFORMAT_RGB888);
  screen.fill_new_with(0xffc0ffee);
  Loop loop(game, fonts, outside, screen);
  Surface scratch;
  const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN,     SDLK_w,
                              SDLK_a,    SDLK_s,     SDLK_d,  SDLK_RETURN,   SDLK_r,
                              SDLK_m,    SDLK_1,     SDLK_2,  SDLK_BACKSPACE};
  int per_state[GAME_STATE_COUNT] = {};  // frames ending in each state
  int partial = 0;
  int unchanged = 0;
  int whole = 0;
  std::int64_t now = 1000;
  constexpr int FRAMES = 3000;
  for (int frame = 0; frame < FRAMES; ++frame) {
    RawEvents raw;
    if (one_in(12)) raw.key_down(keys[dice() % std::size(keys)]);
    if (one_in(40)) {
      const char letter = static_cast<char>('a' + dice() % 26);
      raw.press(SDLK_a + (letter - 'a'), std::string(1, letter));
    }
    const auto instead = [&raw](auto&& script) {
      raw.queue.clear();
      script();
    };
    if (game.game_state == GameState::MENU && one_in(30)) {
      instead([&] { raw.press(SDLK_RETURN); });
    }
    if (game.game_state == GameState::NAME_INPUT && one_in(20)) {
      instead([&] { raw.type_and_enter("z"); });
    }
    if (game.game_state == GameState::REWARD_CHOICE && one_in(20)) {
      instead([&] { typed_digit(raw); });
    }
    if (game.game_state == GameState::WORD_PUZZLE && one_in(25)) {
      instead([&] {
        // Whatever was typed before goes first.
        for (int i = 0; i < 8; ++i) raw.key_down(SDLK_BACKSPACE);
        raw.text(game.current_word_data->word);
        raw.press(SDLK_RETURN);
      });
    }
    if (state_kind(game.game_state) == StateKind::ENDED && one_in(60)) {
      instead([&] { raw.press(SDLK_r); });
    }
    if (one_in(150)) {
      // Mostly ordinary sizes, now and then a narrow, a tiny or a wide one. SDL makes a new
      // surface after any size change, at the same address and size as often as not.
      const int sizes[][2] = {{600, 720}, {640, 700}, {531, 610}, {300, 200}, {1, 1}, {900, 400}};
      const auto& size = sizes[dice() % std::size(sizes)];
      raw.resize(size[0], size[1]);
      screen.renew_in_place();
      screen.lose_shown();
    }
    // The X server asks for the whole picture when it has lost the window's.
    if (one_in(100)) {
      SDL_Event exposed{};
      exposed.type = SDL_WINDOWEVENT;
      exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
      raw.queue.push_back(exposed);
      screen.lose_shown();
    }
    now += one_in(50) ? 700 : 16;  // a slow frame now and then, so the countdowns move along
    ASSERT_TRUE(loop.frame(now, raw.queue));
    ++per_state[static_cast<int>(game.game_state)];

    const std::vector<SDL_Rect>& changed = loop.shown();
    const SDL_Surface* kept = screen.surface();
    const bool everything =
        changed.size() == 1 && changed[0].w == kept->w && changed[0].h == kept->h;
    whole += everything;
    unchanged += changed.empty();
    partial += !changed.empty() && !everything;

    // The frame recorded afresh from the game, not the loop's own picture, executed from
    // scratch; the kept surface and what the window shows must both be it.
    Picture fresh;
    Canvas canvas(fresh, kept->w, kept->h);
    draw(game, canvas, fonts, table_shown(game, outside));
    ASSERT_EQ(picture_fault(kept, screen.shown(), fresh, fonts, scratch), "")
        << "frame " << frame << ", state " << static_cast<int>(game.game_state);

    // What the rules of a long game do now and then, brought about sooner, before the next frame.
    if (game.game_state == GameState::PLAYING) {
      if (one_in(150)) game.shake_timer = 30;
      if (one_in(400)) {
        // A chaser about to catch the avatar on its last life.
        game.lives = 1;
        Ghost& chaser = game.ghosts[dice() % GHOST_COUNT];
        chaser.x = game.gluttle.x + 1;
        chaser.y = game.gluttle.y;
      }
      if (one_in(250)) {
        const GridCell c = game.gluttle.get_grid_pos();
        for (const Direction d : {LEFT, RIGHT, UP, DOWN}) {
          if (is_enterable(game.MAP, {c.column + d.dx, c.row + d.dy})) {
            game.MAP[c.row + d.dy][c.column + d.dx] =
                std::array{TILE_PUZZLE, TILE_REWARD, TILE_POISON}[dice() % 3];
          }
        }
      }
      if (one_in(300)) replace_tiles(game.MAP, TILE_DOT, TILE_EMPTY);
    }
    if (one_in(300)) game.screen_shake_enabled = !game.screen_shake_enabled;
    // Another program writing the table while the menu lists it.
    if (game.game_state == GameState::MENU && one_in(40)) {
      save_highscore(dir.path, "x", static_cast<std::int64_t>(dice() % 1000));
    }
  }
  // Most frames change a little or nothing; a test that always repainted everything would pass
  // the checks above without testing the repaint at all.
  EXPECT_GT(partial, FRAMES / 5);
  EXPECT_GT(unchanged, FRAMES / 10);
  EXPECT_LT(whole, FRAMES / 5);
  for (int state = 0; state < GAME_STATE_COUNT; ++state)
    EXPECT_GT(per_state[state], 0) << "state " << state;
}
