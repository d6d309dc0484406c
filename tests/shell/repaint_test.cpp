#include "draw/repaint.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support.hpp"

namespace {

// The window's own format under X11: 32 bits, no alpha.
Surface window_surface(int width, int height) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  // A new window surface holds nothing of the game's: garbage, as far as it knows.
  SDL_FillRect(s.get(), nullptr, 0x00c0ffee);
  return s;
}

// How many pixels differ in colour between two surfaces of the same size and format.
int differing_pixels(const SDL_Surface* a, const SDL_Surface* b) {
  int differing = 0;
  for (int y = 0; y < a->h; ++y) {
    // Rows are mostly the same to the byte; the byte above red is no colour, so only rows that
    // differ somewhere are looked at pixel by pixel.
    if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) == 0) {
      continue;
    }
    const auto* ra = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) differing += ((ra[x] ^ rb[x]) & 0x00ffffffu) != 0;
  }
  return differing;
}

// The frame executed from scratch, on a surface of garbage (kept from frame to frame only to
// save making one each time).
void draw_from_scratch(const Game& game, const Outside& outside, Surface& s) {
  if (!s || s->w != game.WIDTH || s->h != game.HEIGHT) s = window_surface(game.WIDTH, game.HEIGHT);
  SDL_FillRect(s.get(), nullptr, 0x00badf00);
  paint_frame(game, s.get(), outside);
}

}  // namespace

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
  const auto typed_digit = [&] {
    return one_in(2) ? key_event(SDLK_1, "1") : key_event(SDLK_2, "2");
  };

  Repainter repainter;
  Picture next;
  Surface kept = window_surface(game.WIDTH, game.HEIGHT);
  Surface window = window_surface(game.WIDTH, game.HEIGHT);  // what the X server shows
  Surface want;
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
    std::vector<Event> events;
    if (one_in(12)) events.push_back(key_event(keys[dice() % std::size(keys)]));
    if (one_in(40)) events.push_back(typed(static_cast<char>('a' + dice() % 26)));
    if (game.game_state == GameState::MENU && one_in(30)) events = {key_event(SDLK_RETURN)};
    if (game.game_state == GameState::NAME_INPUT && one_in(20)) {
      events = {typed('z'), key_event(SDLK_RETURN)};
    }
    if (game.game_state == GameState::REWARD_CHOICE && one_in(20)) events = {typed_digit()};
    if (game.game_state == GameState::WORD_PUZZLE && one_in(25)) {
      events = {key_event(SDLK_UNKNOWN, std::string(game.current_word_data->word)),
                key_event(SDLK_RETURN)};
    }
    if ((game.game_state == GameState::GAMEOVER || game.game_state == GameState::VICTORY) &&
        one_in(60)) {
      events = {key_event(SDLK_r)};
    }
    bool resized = false;
    if (one_in(150)) {
      // Mostly ordinary sizes, now and then a narrow, a tiny or a wide one.
      const int sizes[][2] = {{600, 720}, {640, 700}, {531, 610}, {300, 200}, {1, 1}, {900, 400}};
      const auto& size = sizes[dice() % std::size(sizes)];
      events.push_back(resize_event(size[0], size[1]));
      resized = true;
    }
    now += one_in(50) ? 700 : 16;  // a slow frame now and then, so the countdowns move along
    step(game, now, events);
    ++per_state[static_cast<int>(game.game_state)];

    // What the rules of a long game do now and then, brought about sooner.
    if (game.game_state == GameState::PLAYING) {
      if (one_in(150)) game.shake_timer = 30;
      if (one_in(400)) {
        // A chaser about to catch the avatar on its last life.
        game.lives = 1;
        game.ghosts[dice() % GHOST_COUNT].x = game.gluttle.x + 1;
        game.ghosts[dice() % GHOST_COUNT].y = game.gluttle.y;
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

    // The X server asks for the whole picture when it has lost the window's.
    const bool exposed = one_in(100);
    if (resized) kept = window_surface(game.WIDTH, game.HEIGHT);
    if (resized || exposed) window = window_surface(game.WIDTH, game.HEIGHT);
    Canvas canvas(next, kept->w, kept->h);
    draw(game, canvas, fonts, table_shown(game, outside));
    const Kept still = resized || frame == 0 ? Kept::NOTHING
                       : exposed             ? Kept::SURFACE
                                             : Kept::PICTURE;
    const std::vector<SDL_Rect>& changed = repainter.repaint(next, kept.get(), fonts, still);
    for (const SDL_Rect& r : changed) {
      SDL_Rect part = r;
      SDL_BlitSurface(kept.get(), &part, window.get(), &part);
    }
    const bool everything =
        changed.size() == 1 && changed[0].w == kept->w && changed[0].h == kept->h;
    whole += everything;
    unchanged += changed.empty();
    partial += !changed.empty() && !everything;

    draw_from_scratch(game, outside, want);
    ASSERT_EQ(differing_pixels(kept.get(), want.get()), 0)
        << "frame " << frame << ", state " << static_cast<int>(game.game_state);
    ASSERT_EQ(differing_pixels(window.get(), want.get()), 0)
        << "shown, frame " << frame << ", state " << static_cast<int>(game.game_state);
  }
  // Most frames change a little or nothing; a test that always repainted everything would pass
  // the checks above without testing the repaint at all.
  EXPECT_GT(partial, FRAMES / 5);
  EXPECT_GT(unchanged, FRAMES / 10);
  EXPECT_LT(whole, FRAMES / 5);
  for (int state = 0; state < GAME_STATE_COUNT; ++state)
    EXPECT_GT(per_state[state], 0) << "state " << state;
}
