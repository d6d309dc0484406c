// The frame-log build's watch, for bench/cpu_ratio.sh: for each frame, when it was presented (on
// the monotonic clock), its state, how many pixels it showed anew, whether it wrote the
// high-score table and whether it asked for the next frame on the cadence (after one that did
// not, the loop waited for a change or an event: the interval is no late frame); kept in memory
// and written to frame-times.log in the working directory when the game ends.

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numeric>
#include <vector>

#include "shell/frame_watch.hpp"

namespace {

class FrameLog {
 public:
  FrameLog() { frames_.reserve(1 << 16); }
  ~FrameLog() {
    std::ofstream out("frame-times.log");
    for (const auto& [presented_ns, state, shown, wrote_table, asked_next] : frames_) {
      out << presented_ns << ' ' << state << ' ' << shown << ' ' << wrote_table << ' ' << asked_next
          << '\n';
    }
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void presented(std::int64_t now_ns, const Game& game, const std::vector<SDL_Rect>& shown,
                 std::int64_t next_change) {
    const std::int64_t pixels = std::accumulate(
        shown.begin(), shown.end(), std::int64_t{0},
        [](std::int64_t sum, const SDL_Rect& r) { return sum + std::int64_t{r.w} * r.h; });
    frames_.push_back({now_ns, static_cast<std::int64_t>(game.game_state), pixels,
                       game.outcome.result_to_enter ? 1 : 0,
                       next_change <= game.current_time + 1 ? 1 : 0});
  }

 private:
  // When presented, the state, how many pixels were shown anew, whether it wrote the table,
  // whether it asked for the next frame.
  std::vector<std::array<std::int64_t, 5>> frames_;
};

}  // namespace

FrameWatch watch_frames(const Game& game, const Clock& clock) {
  auto log = std::make_shared<FrameLog>();
  return [log, &game, &clock](const Loop& done) {
    log->presented(clock.nanoseconds(), game, done.shown(), done.next_change());
  };
}
