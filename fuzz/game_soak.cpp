// A long run of random play under the sanitizers: game_soak FRAMES [SEED [CHECK_EVERY]]. The
// random player (random_player.hpp) plays with a fixed seed, and now and then a game just begun
// is left with only a few dots, so that a run of bounded length wins some. The play checks run
// after every frame, and the kept picture is compared with the picture executed from scratch
// every CHECK_EVERY frames; the run fails on the first broken one, and when it no longer reaches
// every part of a game.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lockstep.hpp"
#include "random_player.hpp"
#include "sound/sound.hpp"

namespace {

// Clears all but a few dots, picked at random, from a game just begun: a game played from the
// full maze is rarely won by a random player, and a run of bounded length should win some.
void leave_few_dots(Game& game, Dice& dice) {
  std::vector<GridCell> dots;
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (game.MAP[row][column] == TILE_DOT) dots.push_back({column, row});
    }
  }
  const int keep = dice.between(1, 12);
  for (int i = static_cast<int>(dots.size()) - 1; i >= keep; --i) {
    const GridCell gone = dots[dice.between(0, i)];
    game.MAP[gone.row][gone.column] = TILE_EMPTY;
    dots.erase(std::find(dots.begin(), dots.end(), gone));
  }
}

// What the run went through, counted from one frame to the next.
struct Tally {
  long games = 0, victories = 0, defeats = 0;
  long puzzles_answered = 0, puzzles_timed_out = 0;
  long points_taken = 0, lives_taken = 0, rewards_timed_out = 0;
  long blindnesses = 0, resizes = 0;
  int most_lives = 0;

  // Counts what changed in a frame; true when it began a game.
  bool count(const Game& before, const Game& after) {
    const GameState from = before.game_state;
    const GameState to = after.game_state;
    const bool began = !in_game(from) && in_game(to);
    games += began;
    if (to != from && to == GameState::VICTORY) ++victories;
    if (to != from && to == GameState::GAMEOVER) ++defeats;
    if (from == GameState::WORD_PUZZLE && to == GameState::PLAYING) {
      ++(after.score > before.score ? puzzles_answered : puzzles_timed_out);
    }
    if (from == GameState::REWARD_CHOICE && to == GameState::PLAYING) {
      ++(after.score > before.score   ? points_taken
         : after.lives > before.lives ? lives_taken
                                      : rewards_timed_out);
    }
    if (after.poison_active && !before.poison_active) ++blindnesses;
    if (after.WIDTH != before.WIDTH || after.HEIGHT != before.HEIGHT) ++resizes;
    most_lives = std::max(most_lives, after.lives);
    return began;
  }
};

}  // namespace

// Executing a whole picture from scratch costs several frames' repaints: often enough to meet
// every state many times over, and prime, so that the checked frames do not fall in step with
// anything the player does periodically.
constexpr long CHECK_EVERY = 61;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_soak FRAMES [SEED [CHECK_EVERY [LOCKSTEP_FRAMES]]]\n");
    return 2;
  }
  const long frames = std::strtol(argv[1], nullptr, 10);
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const long check_every = argc > 3 ? std::strtol(argv[3], nullptr, 10) : CHECK_EVERY;
  const long lockstep_frames = argc > 4 ? std::strtol(argv[4], nullptr, 10) : frames;

  const ScratchFolder folder;
  const Sound silent = make_sound(false);
  const Outside outside{silent, folder.path};
  Fonts fonts = open_fonts();
  OffscreenGame run(outside, fonts, seed, 250, check_every);
  Dice dice(seed);
  Player player(dice);
  RawEvents raw;
  Tally tally;

  const auto started = std::chrono::steady_clock::now();
  const std::string fault = play_randomly(
      run, player, raw, frames, OffscreenGame::Paint::EVERY_FRAME,
      [&](const Game& before, int launches) {
        if (run.launches() == launches && tally.count(before, run.game()) && dice.one_in(3)) {
          leave_few_dots(run.game_between_frames(), dice);
        }
      });
  if (!fault.empty()) {
    std::fprintf(stderr, "game_soak: seed %llu, frame %ld (launch %d, clock %lld ms): %s\n",
                 static_cast<unsigned long long>(seed), run.frames(), run.launches(),
                 static_cast<long long>(run.now()), fault.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  struct Reached {
    const char* what;
    long count;
  };
  const Reached reached[] = {{"a victory", tally.victories},
                             {"a defeat", tally.defeats},
                             {"an answered puzzle", tally.puzzles_answered},
                             {"a puzzle running out", tally.puzzles_timed_out},
                             {"reward points", tally.points_taken},
                             {"a reward life", tally.lives_taken},
                             {"a reward running out", tally.rewards_timed_out},
                             {"a blindness", tally.blindnesses},
                             {"a resize", tally.resizes},
                             {"a checked picture", run.pictures_checked()}};
  std::printf(
      "game_soak: %ld frames in %.1f s, seed %llu: %ld games (%ld won, %ld lost), %d launches; "
      "puzzles %ld answered, %ld timed out; rewards %ld points, %ld lives, %ld timed out; "
      "%ld blindnesses, %ld resizes, at most %d lives; %ld pictures checked\n",
      run.frames(), seconds, static_cast<unsigned long long>(seed), tally.games, tally.victories,
      tally.defeats, run.launches() + 1, tally.puzzles_answered, tally.puzzles_timed_out,
      tally.points_taken, tally.lives_taken, tally.rewards_timed_out, tally.blindnesses,
      tally.resizes, tally.most_lives, run.pictures_checked());
  // A soak that no longer reaches every part of a game checks less than it claims.
  int missing = 0;
  for (const Reached& r : reached) {
    if (r.count == 0) {
      std::fprintf(stderr, "game_soak: %ld frames never reached %s\n", run.frames(), r.what);
      ++missing;
    }
  }
  if (missing != 0) return 1;

  // The same player's games played at 60 Hz and again with frames only where the core asks:
  // every change of the first is a frame of the second.
  const auto lockstep_started = std::chrono::steady_clock::now();
  const lockstep::Script script = lockstep::play_at_sixty(fonts, silent, seed, lockstep_frames);
  std::set<std::int64_t> ran;
  std::string lockstep_fault = lockstep::play_on_demand(fonts, silent, seed, script, ran);
  if (lockstep_fault.empty()) lockstep_fault = lockstep::missed_change(script, ran);
  if (!lockstep_fault.empty()) {
    std::fprintf(stderr, "game_soak: seed %llu, in lockstep: %s\n",
                 static_cast<unsigned long long>(seed), lockstep_fault.c_str());
    return 1;
  }
  // Each state, and the blindness and the shake where a game shows them.
  std::set<std::string> seen;
  for (const auto& [ms, frame] : script.frames) {
    const std::string state(GAME_STATE_NAMES[static_cast<int>(frame.state)]);
    seen.insert(state);
    if (frame.blind) seen.insert(state + " blind");
    if (frame.shaking) seen.insert(state + " shaking");
  }
  std::printf(
      "game_soak: in lockstep, %ld frames at 60 Hz, %zu where the core asked, %.1f s\n",
      lockstep_frames, ran.size(),
      std::chrono::duration<double>(std::chrono::steady_clock::now() - lockstep_started).count());
  for (const char* what : {"MENU", "NAME_INPUT", "PLAYING", "WORD_PUZZLE", "REWARD_CHOICE",
                           "GAMEOVER", "VICTORY", "PLAYING blind", "PLAYING shaking",
                           "WORD_PUZZLE blind", "REWARD_CHOICE blind", "GAMEOVER shaking"}) {
    if (seen.count(what) == 0) {
      std::fprintf(stderr, "game_soak: in lockstep, %ld frames never reached %s\n", lockstep_frames,
                   what);
      ++missing;
    }
  }
  return missing == 0 ? 0 : 1;
}
