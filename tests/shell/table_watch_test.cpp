// The game's real loop in a still menu, woken by the table's watch when another game writes.

#include "scores/table_watch.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "another_game.hpp"
#include "offscreen_screen.hpp"
#include "scores/table_store.hpp"
#include "shell/loop.hpp"
#include "support.hpp"

namespace {

using namespace std::chrono_literals;

bool lists(const Picture& picture, const std::string& name) {
  for (const Shape& shape : picture.shapes) {
    const auto* text = std::get_if<TextShape>(&shape.what);
    if (text != nullptr && text->text.find(name) != std::string::npos) return true;
  }
  return false;
}

// The frames the loop has run, each with the names its menu listed, as the loop's thread tells
// them and another thread waits for them.
class Frames {
 public:
  void ran(const Picture& picture, const std::vector<std::string>& names) {
    std::vector<bool> listed;
    for (const std::string& name : names) listed.push_back(lists(picture, name));
    const std::lock_guard lock(mutex_);
    listed_.push_back(listed);
    changed_.notify_all();
  }
  // Waits until no frame has run for a while (the menu is still), within a generous bound;
  // returns how many have run by then, none when frames never stopped.
  std::optional<std::size_t> still() {
    std::unique_lock lock(mutex_);
    for (int round = 0; round < 100; ++round) {
      const std::size_t seen = listed_.size();
      if (!changed_.wait_for(lock, 300ms, [&] { return listed_.size() != seen; })) return seen;
    }
    return std::nullopt;
  }
  // Waits, within a generous bound, for a frame after the first `count`.
  void wait_past(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 20s, [&] { return listed_.size() > count; });
  }
  std::vector<std::vector<bool>> listed() {
    const std::lock_guard lock(mutex_);
    return listed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<bool>> listed_;
};

}  // namespace

// Two results, one after the other: the store renames each new table over the last, so a watch
// that followed the file rather than the folder would lose it at the first.
TEST(TableWatch, AStillMenuListsEachResultAnotherGameWritesAtTheNextFrame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    const ScratchDir dir;
    ASSERT_TRUE(save_highscore(dir.path, "EARLIER", 100));
    const Sound silent = make_sound(false);
    const Outside outside{silent, dir.path};
    Game game = test_game();
    OffscreenScreen screen(game);
    Loop loop(game, test_fonts(), outside, screen);
    SdlClock clock;
    SdlEventWait events(clock);
    const TableWatch watch(dir.path);
    ASSERT_TRUE(watch.watching());

    const std::vector<std::string> names{"FIRSTWRITE", "SECONDWRITE"};
    Frames frames;
    // How many frames had run when each write began, the menu still.
    std::vector<std::size_t> still_at;
    std::vector<bool> entered;
    std::thread other_game([&] {
      for (const std::string& name : names) {
        const std::optional<std::size_t> still = frames.still();
        if (!still) break;
        still_at.push_back(*still);
        entered.push_back(enter_from_another_game(dir.path, name, 5000));
        frames.wait_past(*still);
      }
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    run_frames(loop, clock, events, [&](const Loop& ran) { frames.ran(ran.picture(), names); });
    other_game.join();

    const std::vector<std::vector<bool>> listed = frames.listed();
    ASSERT_EQ(still_at.size(), names.size()) << "the menu never stopped running frames";
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      ASSERT_TRUE(entered[i]) << "the other game did not store its result";
      ASSERT_GT(still_at[i], 0U);
      EXPECT_FALSE(listed[still_at[i] - 1][i]) << "listed before it was written";
      // The store's temporary file comes and goes first: a frame woken by it would come before
      // the table holds the result.
      ASSERT_GT(listed.size(), still_at[i]) << "no frame ran after the write";
      EXPECT_TRUE(listed[still_at[i]][i]) << "the first frame after the write did not list it";
    }
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
