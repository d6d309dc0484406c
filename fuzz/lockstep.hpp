#pragma once

// One game played twice on a clock that moves only when slept on: once with a frame every
// 1/60 s, as the loop ran before it learnt to wait, and once with frames only where the core
// asks for one (`Loop::next_change`) or an event comes, as the game runs now. The random player
// plays the first run; its events, at the times they came, are replayed to the second. The
// second must be the first with frames left out where nothing changed: at every frame whose
// picture or game differs from the frame before, the second ran a frame at the same millisecond
// and holds the same pixels and the same game.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "random_player.hpp"
#include "shell/clock.hpp"

namespace lockstep {

// Both runs start half a millisecond past a whole one: a cadence started afresh at an event's
// deadline (as a frame woken by an event starts it) may fall a nanosecond short of the first
// run's deadlines, which must not move a reading across a millisecond.
constexpr std::int64_t START_NS = 5'000'500'000;

class SteppedClock final : public Clock {
 public:
  std::int64_t nanoseconds() const override { return now; }
  void sleep(std::int64_t nanoseconds) override { now += nanoseconds; }
  std::int64_t now = START_NS;
};

// What a frame left that the two runs must agree on, folded into a number: everything the rules
// keep, the next draw of the random engine (which differs when the engine's state does) and
// what the frame asked of the outside. The clock reading is left out: it changes every frame.
inline std::uint64_t game_digest(const Game& game) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint8_t>(v >> (8 * i));
      h *= 1099511628211ULL;
    }
  };
  auto mix_text = [&mix](const std::string& s) {
    mix(static_cast<std::int64_t>(s.size()));
    for (const char c : s) mix(c);
  };
  mix(static_cast<int>(game.game_state));
  mix(game.score);
  mix(game.lives);
  mix(game.poison_active);
  mix(game.poison_expire_time);
  mix(game.shake_timer);
  mix(game.shake_x);
  mix(game.shake_y);
  mix(game.screen_shake_enabled);
  mix(game.sound_enabled);
  mix(game.puzzle_start_time);
  mix(game.reward_start_time);
  mix(game.last_respawn_time);
  mix(game.WIDTH);
  mix(game.HEIGHT);
  mix_text(game.player_name);
  mix_text(game.user_guess);
  mix_text(game.current_word_data ? std::string(game.current_word_data->word) : "-");
  for (const auto& row : game.MAP) {
    for (const TileCode tile : row) mix(tile);
  }
  for (const int v : {game.gluttle.x, game.gluttle.y, game.gluttle.dir.dx, game.gluttle.dir.dy,
                      game.gluttle.next_dir.dx, game.gluttle.next_dir.dy}) {
    mix(v);
  }
  for (const Ghost& ghost : game.ghosts) {
    for (const int v : {ghost.x, ghost.y, ghost.dir.dx, ghost.dir.dy}) mix(v);
  }
  std::mt19937_64 next = game.random;
  mix(static_cast<std::int64_t>(next()));
  for (const Tone tone : game.outcome.tones_asked) mix(static_cast<int>(tone));
  mix(game.outcome.item_taken);
  mix(game.outcome.result_to_enter);
  return h;
}

// The pixels the window shows, folded into a number; 0 when it shows nothing yet.
inline std::uint64_t pixels_digest(const SDL_Surface* shown) {
  if (shown == nullptr) return 0;
  std::uint64_t h = 1469598103934665603ULL;
  for (int y = 0; y < shown->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(shown->pixels) + std::ptrdiff_t{y} * shown->pitch);
    for (int x = 0; x < shown->w; ++x) h = (h ^ (row[x] & 0xffffffu)) * 1099511628211ULL;
  }
  return h ^ static_cast<std::uint64_t>(shown->w) << 32 ^ static_cast<std::uint64_t>(shown->h);
}

struct FrameRecord {
  std::uint64_t game = 0;
  std::uint64_t pixels = 0;
  GameState state = GameState::MENU;
  bool blind = false;
  bool shaking = false;
};

// What the first run hands the second: the events by the millisecond they came in and the
// nanosecond of that frame, and the games left with few dots after the frame that began them.
struct Script {
  struct Batch {
    std::int64_t ns = 0;
    std::vector<SDL_Event> events;
  };
  std::map<std::int64_t, Batch> events;           // by the frame's millisecond
  std::map<std::int64_t, std::uint64_t> thinned;  // the frame's millisecond, the dice's seed
  std::map<std::int64_t, FrameRecord> frames;     // every frame of the first run, by millisecond
  std::int64_t end_ns = 0;
};

// The second run's wait: ends early exactly when the first run had events before the deadline.
class ScriptedWait final : public EventWait {
 public:
  ScriptedWait(SteppedClock& clock, const Script& script) : clock_(clock), script_(script) {}
  bool wait(std::int64_t nanoseconds) override {
    const std::int64_t now = clock_.now;
    for (auto it = script_.events.upper_bound(now / 1'000'000); it != script_.events.end(); ++it) {
      if (it->second.ns <= now) continue;
      if (nanoseconds >= 0 && it->second.ns > now + nanoseconds) break;
      clock_.now = it->second.ns;
      return true;
    }
    if (nanoseconds < 0) {
      clock_.now = script_.end_ns;  // nothing more comes: the run is over
      return true;
    }
    clock_.now = now + nanoseconds;
    return false;
  }

 private:
  SteppedClock& clock_;
  const Script& script_;
};

// Leaves a few dots of a game just begun, so that runs of bounded length win some.
inline void thin_out(Game& game, std::uint64_t seed) {
  Dice dice(seed);
  std::vector<GridCell> dots;
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (game.MAP[row][column] == TILE_DOT) dots.push_back({column, row});
    }
  }
  std::shuffle(dots.begin(), dots.end(), std::mt19937_64(seed));
  const std::size_t keep = static_cast<std::size_t>(dice.between(1, 4));
  for (std::size_t i = keep; i < dots.size(); ++i)
    game.MAP[dots[i].row][dots[i].column] = TILE_EMPTY;
}

// A game on an offscreen window in a folder of its own, closed windows and huge sizes left out
// of the player's events (each run keeps one window, of a size a test paints quickly).
class Run {
 public:
  Run(Fonts& fonts, std::uint64_t seed, const Sound& silent)
      : outside_{silent, folder_.path},
        game_(make_game(seed, START_NS / 1'000'000)),
        screen_(game_),
        loop_(game_, fonts, outside_, screen_) {}

  Game& game() { return game_; }
  FrameRecord frame(std::int64_t ms, std::vector<SDL_Event> raw) {
    loop_.frame(ms, raw);
    // Only what a frame shows anew changes the window.
    if (!loop_.shown().empty() || pixels_ == 0) pixels_ = pixels_digest(screen_.shown());
    return {game_digest(game_), pixels_, game_.game_state, game_.poison_active,
            game_.shake_timer > 0 && game_.screen_shake_enabled};
  }
  std::int64_t next_change() const { return loop_.next_change(); }

 private:
  ScratchFolder folder_;
  Outside outside_;
  Game game_;
  OffscreenScreen screen_;
  Loop loop_;
  std::uint64_t pixels_ = 0;
};

inline void keep_playable(std::vector<SDL_Event>& queue) {
  std::erase_if(queue, [](const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
           (e.window.data1 > 1400 || e.window.data2 > 1000);
  });
}

// The first run: `frames` frames at 60 Hz, played by the random player of `seed`.
inline Script play_at_sixty(Fonts& fonts, const Sound& silent, std::uint64_t seed, long frames) {
  Script script;
  Run run(fonts, seed, silent);
  Dice dice(seed);
  Player player(dice);
  RawEvents raw;
  SteppedClock clock;
  FramePacer pacer(clock);
  GameState last = run.game().game_state;
  for (long n = 0; n < frames; ++n) {
    player.act(run.game(), raw);
    keep_playable(raw.queue);
    const std::int64_t ms = clock.milliseconds();
    if (!raw.queue.empty()) script.events[ms] = {clock.now, raw.queue};
    script.frames[ms] = run.frame(ms, raw.queue);
    raw.queue.clear();
    if (last == GameState::NAME_INPUT && run.game().game_state == GameState::PLAYING &&
        !dice.one_in(4)) {
      script.thinned[ms] = seed * 7919 + static_cast<std::uint64_t>(n);
      thin_out(run.game(), script.thinned[ms]);
    }
    last = run.game().game_state;
    pacer.wait();
  }
  script.end_ns = clock.now;
  return script;
}

// The second run, frames where the core asks; returns the first disagreement, or empty, and the
// milliseconds at which it ran a frame.
inline std::string play_on_demand(Fonts& fonts, const Sound& silent, std::uint64_t seed,
                                  const Script& script, std::set<std::int64_t>& ran) {
  Run run(fonts, seed, silent);
  SteppedClock clock;
  ScriptedWait events(clock, script);
  FramePacer pacer(clock);
  while (clock.milliseconds() < script.end_ns / 1'000'000) {
    const std::int64_t ms = clock.milliseconds();
    const auto batch = script.events.find(ms);
    const FrameRecord got = run.frame(
        ms, batch == script.events.end() ? std::vector<SDL_Event>{} : batch->second.events);
    ran.insert(ms);
    const auto want = script.frames.find(ms);
    if (want == script.frames.end()) {
      return "a frame at " + std::to_string(ms) + " ms, where the 60 Hz run had none";
    }
    if (got.game != want->second.game || got.pixels != want->second.pixels) {
      return std::string("at ") + std::to_string(ms) + " ms in " +
             std::string(GAME_STATE_NAMES[static_cast<int>(got.state)]) + " the " +
             (got.game != want->second.game ? "game" : "picture") + " differs from the 60 Hz run's";
    }
    if (const auto thin = script.thinned.find(ms); thin != script.thinned.end()) {
      thin_out(run.game(), thin->second);
    }
    const std::int64_t change = run.next_change();
    pacer.wait(change == NEVER_CHANGES ? NEVER_NS : change * 1'000'000, events);
  }
  return {};
}

// Every frame of the first run whose game or picture differs from the frame before must be one
// the second ran; the first that is not, or empty.
inline std::string missed_change(const Script& script, const std::set<std::int64_t>& ran) {
  const FrameRecord* before = nullptr;
  for (const auto& [ms, frame] : script.frames) {
    if (before != nullptr && (frame.game != before->game || frame.pixels != before->pixels) &&
        ran.count(ms) == 0) {
      return "the 60 Hz run's " + std::string(frame.game != before->game ? "game" : "picture") +
             " changed at " + std::to_string(ms) + " ms in " +
             std::string(GAME_STATE_NAMES[static_cast<int>(frame.state)]) +
             " and the other ran no frame then (its last before: " +
             std::to_string(*std::prev(ran.lower_bound(ms))) + " ms)";
    }
    before = &frame;
  }
  return {};
}

}  // namespace lockstep
