#pragma once

// The game's frame loop: what one frame does, where its picture goes, and how frames are paced.
// The game runs it on its window; tests, the soak, the fuzzer and the benchmark run the same
// frames on screens of their own.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "draw/picture.hpp"
#include "draw/repaint.hpp"
#include "draw/text.hpp"
#include "game/game.hpp"
#include "input/events.hpp"
#include "input/gamepads.hpp"
#include "shell/clock.hpp"
#include "shell/frame.hpp"

// Where a frame's picture is painted and shown.
class Screen {
 public:
  virtual ~Screen() = default;
  // The surface to paint this frame on, current after any resize; null when there is none (a
  // window of no area), and then the frame is not painted.
  virtual SDL_Surface* surface() = 0;
  // Shows these parts of the surface; false when that failed.
  virtual bool present(const std::vector<SDL_Rect>& parts) = 0;
  // Asks for full screen, or back to the window; a screen that cannot fill the display (the
  // page's, a test's) takes no notice.
  virtual void toggle_full_screen() {}
  // The size of the picture painted for a window of this size, which is what the game is told
  // of the window: its own size, but where the screen shows the picture magnified.
  virtual SDL_Point picture_size(SDL_Point window) const { return window; }
};

// The window's own surface, shown through SDL.
class WindowScreen final : public Screen {
 public:
  explicit WindowScreen(SDL_Window* window) : window_(window) {}
  SDL_Surface* surface() override;
  bool present(const std::vector<SDL_Rect>& parts) override;

 private:
  SDL_Window* window_;
  bool told_no_surface_ = false;
};

// One frame of the game at a time: the events SDL queued since the last frame, the rules,
// the picture recorded, the surface brought to it, and the changed parts shown.
class Loop {
 public:
  Loop(Game& game, Fonts& fonts, const Outside& outside, Screen& screen)
      : game_(game), fonts_(fonts), outside_(outside), screen_(screen) {}

  // Runs one frame at `now` ms. Returns false when the window was closed: the caller ends at
  // once and the rest of the frame is not run.
  bool frame(std::int64_t now, const std::vector<SDL_Event>& raw);

  // The first clock reading, in ms, at which a frame could show or decide anything other than
  // this one did without an event; NEVER_CHANGES when nothing but an event can change anything.
  std::int64_t next_change() const { return ::next_change(game_, began_in_); }

  // The parts this frame showed anew: none when nothing changed or the frame was not painted.
  const std::vector<SDL_Rect>& shown() const { return *shown_; }
  // The picture the screen's surface holds.
  const Picture& picture() const { return repainter_.shown(); }

 private:
  Game& game_;
  Fonts& fonts_;
  const Outside& outside_;
  Screen& screen_;
  Gamepads pads_;
  StickLeanings sticks_;
  Repainter repainter_;
  Picture next_;
  GameState began_in_ = GameState::MENU;
  std::vector<SDL_Event> sized_;
  // What the surface and the window still hold of the last picture, as far as the loop knows.
  Kept kept_ = Kept::NOTHING;
  static inline const std::vector<SDL_Rect> NONE{};
  const std::vector<SDL_Rect>* shown_ = &NONE;
};

// SDL's queue, everything in it.
std::vector<SDL_Event> poll_events();

// Runs frames on SDL's queue until the window is closed, paced on the clock, none while nothing
// can change (`events` ends such a wait); `after_frame`, when given, sees each frame that ran to
// its end.
void run_frames(Loop& loop, Clock& clock, EventWait& events,
                const std::function<void(const Loop&)>& after_frame = {});
