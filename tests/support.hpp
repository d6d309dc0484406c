#pragma once

// Small builders shared by the tests: a seeded game, scripted key presses, and pixel reads.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw.hpp"
#include "draw/palette.hpp"
#include "draw/picture.hpp"
#include "draw/surface.hpp"
#include "draw/text.hpp"
#include "game/game.hpp"
#include "input/events.hpp"
#include "scores/table_store.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "sound/sound.hpp"

inline Game test_game() { return make_game(12345, 0); }

// Whether a thread of this process bears the name, as /proc and profiles show it.
inline bool thread_named(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::ifstream(task.path() / "comm") >> comm;
    if (comm == name) return true;
  }
  return false;
}

// A scratch directory for the whole test program, removed at its end.
struct ScratchDir {
  std::filesystem::path path;
  // A name nobody has taken, readable by its owner alone, as mkdtemp makes one (which Windows'
  // C library has not).
  ScratchDir() {
    std::random_device seed;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
      const std::filesystem::path name = temp / ("gluttle-test-" + std::to_string(seed()));
      std::error_code error;
      if (std::filesystem::create_directory(name, error)) path = name;
    }
    if (path.empty()) {
      ADD_FAILURE() << "no scratch directory";
      return;
    }
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// What the game reaches outside in tests: no audio output, and a table in a scratch directory.
inline const Outside& test_outside() {
  static const Sound silent = make_sound(false);
  static const ScratchDir dir;
  static const Outside outside{silent, dir.path};
  return outside;
}

// A frame as the game runs it.
inline bool step(Game& game, std::int64_t now, const std::vector<Event>& events) {
  return update(game, now, events, test_outside());
}

// The game's fonts, opened once for the whole test program.
inline Fonts& test_fonts() {
  static Fonts fonts = [] {
    if (TTF_WasInit() == 0) TTF_Init();
    std::string error;
    Fonts loaded = load_fonts(error);
    if (!loaded.loaded()) ADD_FAILURE() << error;
    return loaded;
  }();
  return fonts;
}

// Drawing straight onto a surface, for tests that paint a picture by hand: what `drawing`
// records on a canvas the surface's size is executed onto it at once, with the fonts that
// wrote its texts.
template <typename Drawing>
void paint_on(SDL_Surface* s, Fonts& fonts, Drawing drawing) {
  Picture picture;
  Canvas canvas(picture, s->w, s->h);
  drawing(canvas);
  execute(picture, s, fonts);
}

// For pictures without text.
inline Fonts& no_fonts() {
  static Fonts none;
  return none;
}

// Each shape of the drawing kit, painted at once.
inline void fill_rect(SDL_Surface* s, int x, int y, int w, int h, Color color) {
  paint_on(s, no_fonts(), [&](Canvas& c) { fill_rect(c, x, y, w, h, color); });
}
inline void fill_circle(SDL_Surface* s, int cx, int cy, int radius, Color color) {
  paint_on(s, no_fonts(), [&](Canvas& c) { fill_circle(c, cx, cy, radius, color); });
}
inline void outline_rect(SDL_Surface* s, int x, int y, int w, int h, Color color) {
  paint_on(s, no_fonts(), [&](Canvas& c) { outline_rect(c, x, y, w, h, color); });
}
inline void blend_layer(SDL_Surface* s, Color color, std::uint8_t alpha) {
  paint_on(s, no_fonts(), [&](Canvas& c) { blend_layer(c, color, alpha); });
}
inline void blend_layer_around(SDL_Surface* s, Color color, std::uint8_t alpha, int cx, int cy,
                               int radius) {
  paint_on(s, no_fonts(), [&](Canvas& c) { blend_layer_around(c, color, alpha, cx, cy, radius); });
}
inline void write_on(SDL_Surface* s, Fonts& fonts, TTF_Font* face, std::string_view text,
                     Color color, int x, int y) {
  paint_on(s, fonts, [&](Canvas& c) { fonts.write(c, face, text, color, x, y); });
}
// The width a text is recorded with, which is its rendered width; 0 when nothing is recorded
// (empty text, or text the face cannot render).
inline int text_width(Fonts& fonts, TTF_Font* face, std::string_view text) {
  Picture picture;
  Canvas canvas(picture, 1, 1);
  fonts.write(canvas, face, text, {255, 255, 255}, 0, 0);
  return picture.shapes.empty() ? 0 : std::get<TextShape>(picture.shapes[0].what).rect.w;
}

inline void write_centred_on(SDL_Surface* s, Fonts& fonts, TTF_Font* face, std::string_view text,
                             Color color, int centre_x, int y) {
  paint_on(s, fonts, [&](Canvas& c) { fonts.write_centred(c, face, text, color, centre_x, y); });
}

// The game's whole frame, recorded and executed from scratch on an offscreen surface of the
// window's size.
inline void paint_frame(const Game& game, SDL_Surface* s, const Outside& outside = test_outside()) {
  Fonts& fonts = test_fonts();
  paint_on(s, fonts, [&](Canvas& c) { draw(game, c, fonts, table_shown(game, outside)); });
}

inline Surface frame_of(const Game& game, const Outside& outside = test_outside()) {
  Surface s = make_surface(game.WIDTH, game.HEIGHT);
  paint_frame(game, s.get(), outside);
  return s;
}

// Every cell of the grid that holds `from` holds `to` instead.
inline void replace_tiles(Grid& grid, TileCode from, TileCode to) {
  for (auto& row : grid) {
    for (TileCode& tile : row) {
      if (tile == from) tile = to;
    }
  }
}

// Which cells an actor can walk to from `start` over the grid's open floor, `start` included;
// indexed as the grid is, row first.
using CellMarks = std::array<std::array<bool, GRID_COLUMNS>, GRID_ROWS>;
inline CellMarks reachable_from(const Grid& grid, GridCell start) {
  CellMarks seen{};
  std::vector<GridCell> todo{start};
  seen[start.row][start.column] = true;
  while (!todo.empty()) {
    const GridCell here = todo.back();
    todo.pop_back();
    for (const Direction d : {LEFT, RIGHT, UP, DOWN}) {
      const GridCell next{here.column + d.dx, here.row + d.dy};
      if (is_enterable(grid, next) && !seen[next.row][next.column]) {
        seen[next.row][next.column] = true;
        todo.push_back(next);
      }
    }
  }
  return seen;
}

inline Event key_event(SDL_Keycode key, std::string text = "") {
  return {Event::Kind::KEY, 0, 0, {key, std::move(text)}};
}

// A letter key as a player types it: its key code together with the text it types.
inline Event typed(char letter) {
  return key_event(SDLK_a + (letter - 'a'), std::string(1, letter));
}

inline Event resize_event(int width, int height) {
  return {Event::Kind::RESIZE, width, height, {}};
}

// Runs `count` frames with no events, advancing the clock by 16 ms each.
inline void run_frames(Game& game, int count) {
  for (int i = 0; i < count; ++i) step(game, game.current_time + 16, {});
}

// Enter, a name, Enter: a game has begun in PLAYING, with the given clock reading.
inline void start_game(Game& game, std::int64_t now = 1000) {
  step(game, now, {key_event(SDLK_RETURN), typed('a'), key_event(SDLK_RETURN)});
}

inline Color pixel_at(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
  std::uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

inline std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline std::ostream& operator<<(std::ostream& out, const GridCell& c) {
  return out << "(" << c.column << ", " << c.row << ")";
}

inline std::ostream& operator<<(std::ostream& out, GameState state) {
  return out << GAME_STATE_NAMES[static_cast<int>(state)];
}

inline std::ostream& operator<<(std::ostream& out, GhostType type) {
  const char* names[] = {"red", "pink", "blue", "orange"};
  return out << names[static_cast<int>(type)];
}

// Seeds 1 to `count`, or 1 to the number in the environment variable `more` when it is set: a
// test of random play runs a few by default and any number by hand.
inline std::vector<unsigned> seeds_from_one(int count, const char* more) {
  if (const char* asked = std::getenv(more)) count = std::max(1, std::atoi(asked));
  std::vector<unsigned> seeds;
  for (int s = 1; s <= count; ++s) seeds.push_back(static_cast<unsigned>(s));
  return seeds;
}
