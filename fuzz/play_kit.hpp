#pragma once

// What the whole-game fuzzer and the soak put around the game: a folder for the high-score
// table, the fonts, the game's own loop on an offscreen screen, a check of the kept picture
// against the picture executed from scratch, and a player who goes for the food.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw.hpp"
#include "draw/surface.hpp"
#include "draw/text.hpp"
#include "game/game.hpp"
#include "input/events.hpp"
#include "maze/grid.hpp"
#include "offscreen_screen.hpp"
#include "play_checks.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "shell/loop.hpp"

// A folder for the table, removed at the end of the program. Every entered result is synced to
// disk, so it goes in memory when it can: TMPDIR when set (scripts/fuzz points it there), else
// /dev/shm.
class ScratchFolder {
 public:
  ScratchFolder() {
    namespace fs = std::filesystem;
    fs::path base = "/dev/shm";
    if (std::getenv("TMPDIR") != nullptr || access(base.string().c_str(), W_OK) != 0) {
      base = fs::temp_directory_path();
    }
    // A name nobody has taken, as mkdtemp would give (Windows' C library has none).
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
      const fs::path name = base / ("gluttle-play-" + std::to_string(seed()));
      std::error_code error;
      if (fs::create_directory(name, error)) path = name;
    }
    if (path.empty()) {
      std::perror("gluttle: no scratch folder");
      std::exit(1);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path path;
};

// The game's fonts. Without them the game does not start, so neither does a run.
inline Fonts open_fonts() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    std::fprintf(stderr, "gluttle: cannot start SDL_ttf: %s\n", TTF_GetError());
    std::exit(1);
  }
  std::string error;
  Fonts fonts = load_fonts(error);
  if (!fonts.loaded()) {
    std::fprintf(stderr, "gluttle: %s\n", error.c_str());
    std::exit(1);
  }
  return fonts;
}

// The direction in which a player heading for the nearest dot or item would steer now: the first
// step of a shortest way there, around the cells the chasers hold or are about to enter when
// such a way exists. STAND between cells (a key there only waits for the next cell), or when
// nothing is left to reach.
inline Direction toward_food(const Game& game) {
  const Gluttle& avatar = game.gluttle;
  if (avatar.x % TILE_SIZE != 0 || avatar.y % TILE_SIZE != 0) return STAND;
  const GridCell start = avatar.get_grid_pos();
  auto inside = [](GridCell c) {
    return c.column >= 0 && c.column < GRID_COLUMNS && c.row >= 0 && c.row < GRID_ROWS;
  };
  if (!inside(start)) return STAND;

  std::array<std::array<bool, GRID_COLUMNS>, GRID_ROWS> chased{};
  for (const Ghost& ghost : game.ghosts) {
    const GridCell held[] = {cell_at_pixel(ghost.x, ghost.y),
                             cell_at_pixel(ghost.x + TILE_SIZE - 1, ghost.y + TILE_SIZE - 1)};
    for (const GridCell c : held) {
      for (const GridCell near : {c, GridCell{c.column + ghost.dir.dx, c.row + ghost.dir.dy}}) {
        if (inside(near)) chased[near.row][near.column] = true;
      }
    }
  }

  constexpr Direction STEPS[] = {LEFT, RIGHT, UP, DOWN};
  for (const bool keep_clear : {true, false}) {
    std::array<std::array<Direction, GRID_COLUMNS>, GRID_ROWS> first{};
    std::array<std::array<bool, GRID_COLUMNS>, GRID_ROWS> seen{};
    std::deque<GridCell> queue{start};
    seen[start.row][start.column] = true;
    while (!queue.empty()) {
      const GridCell c = queue.front();
      queue.pop_front();
      const TileCode tile = game.MAP[c.row][c.column];
      if (!(c == start) && tile != TILE_EMPTY && tile != TILE_WALL) return first[c.row][c.column];
      for (const Direction d : STEPS) {
        const GridCell next{c.column + d.dx, c.row + d.dy};
        if (!is_enterable(game.MAP, next) || seen[next.row][next.column]) continue;
        if (keep_clear && chased[next.row][next.column]) continue;
        seen[next.row][next.column] = true;
        first[next.row][next.column] = c == start ? d : first[c.row][c.column];
        queue.push_back(next);
      }
    }
  }
  return STAND;
}

// The arrow key, or its letter, that asks for the direction.
inline SDL_Keycode steering_key(Direction d, bool letters) {
  if (d == LEFT) return letters ? SDLK_a : SDLK_LEFT;
  if (d == RIGHT) return letters ? SDLK_d : SDLK_RIGHT;
  if (d == UP) return letters ? SDLK_w : SDLK_UP;
  if (d == DOWN) return letters ? SDLK_s : SDLK_DOWN;
  return SDLK_UNKNOWN;
}

// Raw events as SDL queues them, so that every run goes through the game's own pairing of key
// presses with their text.
struct RawEvents {
  std::vector<SDL_Event> queue;
  StickLeanings sticks;  // as the loop keeps them, for the events the checks see

  void key_down(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    queue.push_back(e);
  }

  // SDL sends at most 31 bytes in one piece, so longer text is cut.
  void text(std::string_view piece) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    const std::size_t n = std::min(piece.size(), sizeof e.text.text - 1);
    std::copy_n(piece.begin(), n, e.text.text);
    queue.push_back(e);
  }

  // A key as a player presses it: the key-down and the text it types, if any.
  void press(SDL_Keycode key, std::string_view typed = {}) {
    key_down(key);
    if (!typed.empty()) text(typed);
  }

  // Lower-case letters a to z, each typed by its own key, then Enter.
  void type_and_enter(std::string_view word) {
    for (const char c : word) press(SDLK_a + (c - 'a'), std::string_view(&c, 1));
    press(SDLK_RETURN);
  }

  void resize(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    queue.push_back(e);
  }

  void close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    queue.push_back(e);
  }

  // What the game hands to the frame, leaving the queue empty for the next one.
  std::vector<Event> take() {
    std::vector<Event> events = translate_events(queue, sticks);
    queue.clear();
    return events;
  }
};

// The game as its own loop runs it, on an offscreen screen: the frame's events, update, the
// picture recorded and only what changed repainted and shown; the checks follow every frame,
// and the kept picture is compared with the picture executed from scratch on the frames asked
// for. Closing the window ends the process, and the next launch starts afresh, on the table the
// last one left.
class OffscreenGame {
 public:
  // A window larger than this (100 MB at 5000 by 5000) is shown for one frame only: the next
  // frame begins with the window dragged back, so that runs reach such sizes and stay quick.
  static constexpr std::int64_t LARGEST_KEPT_AREA = 4'000'000;

  // Which frames are painted: all of them, as the game does; or, through long stretches of
  // frames, every one that has events and every eighth of the others, since one frame's picture
  // is much like the next and painting costs far more than the update. A frame not painted is
  // one without a surface, as for a window of no area.
  enum class Paint { EVERY_FRAME, SAMPLED };
  static constexpr long PAINT_SAMPLE = 8;

  // `check_every`: the kept picture is checked on every painted frame whose number is a
  // multiple of it; 0 checks none.
  OffscreenGame(const Outside& outside, Fonts& fonts, std::uint64_t seed, std::int64_t start_time,
                long check_every = 1)
      : outside_(outside),
        fonts_(fonts),
        seed_(seed),
        start_time_(start_time),
        check_every_(check_every),
        now_(start_time),
        game_(make_game(seed, start_time)),
        checks_(game_) {
    launch();
  }

  const Game& game() const { return game_; }
  // The game to set up a scene in, between frames.
  Game& game_between_frames() { return game_; }
  std::int64_t now() const { return now_; }
  long frames() const { return frames_; }
  int launches() const { return launches_; }
  long pictures_checked() const { return pictures_checked_; }

  // Runs one frame `step` ms after the previous one, on the events queued in `raw`; returns
  // what the frame broke, or empty.
  std::string frame(std::int64_t step, RawEvents& raw, Paint paint = Paint::EVERY_FRAME) {
    now_ += step;
    ++frames_;
    const std::vector<Event> events = translate_events(raw.queue, raw.sticks);
    const bool painted =
        paint == Paint::EVERY_FRAME || !events.empty() || frames_ % PAINT_SAMPLE == 0;
    screen_->withhold(!painted);
    const bool open = loop_->frame(now_, raw.queue);
    raw.queue.clear();
    std::string fault = checks_.after_frame(game_, events);
    if (!open) {
      relaunch();
      return fault;
    }
    if (fault.empty() && painted && check_every_ > 0 && frames_ % check_every_ == 0) {
      if (const SDL_Surface* kept = screen_->surface()) {
        ++pictures_checked_;
        fault = picture_fault(kept, screen_->shown(), loop_->picture(), fonts_, scratch_);
      }
    }
    if (std::int64_t{game_.WIDTH} * game_.HEIGHT > LARGEST_KEPT_AREA) {
      raw.resize(kept_width_, kept_height_);
    } else {
      kept_width_ = game_.WIDTH;
      kept_height_ = game_.HEIGHT;
    }
    return fault;
  }

 private:
  // A new process: a new window, whose surface holds leftovers until the first frame is shown.
  void launch() {
    loop_.reset();
    screen_ = std::make_unique<OffscreenScreen>(game_);
    screen_->fill_new_with(0xff00c0de);
    loop_ = std::make_unique<Loop>(game_, fonts_, outside_, *screen_);
  }

  void relaunch() {
    ++launches_;
    now_ = start_time_;  // a new process, a new clock
    game_ = make_game(seed_ + static_cast<std::uint64_t>(launches_), now_);
    checks_.relaunched(game_);
    launch();
    kept_width_ = START_WIDTH;
    kept_height_ = START_HEIGHT;
  }

  const Outside& outside_;
  Fonts& fonts_;
  std::uint64_t seed_;
  std::int64_t start_time_;
  long check_every_;
  std::int64_t now_;
  Game game_;
  FrameChecks checks_;
  std::unique_ptr<OffscreenScreen> screen_;
  std::unique_ptr<Loop> loop_;
  Surface scratch_;
  int kept_width_ = START_WIDTH;
  int kept_height_ = START_HEIGHT;
  long frames_ = 0;
  int launches_ = 0;
  long pictures_checked_ = 0;
};
