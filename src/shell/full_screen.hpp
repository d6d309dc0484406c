#pragma once

// Full screen at a size the player can see: on a large screen the game's picture for a smaller
// window, shown a whole number of times larger, so that the maze and the texts keep their look
// and stay sharp.

#include <SDL2/SDL.h>

#include <vector>

#include "draw/surface.hpp"
#include "shell/loop.hpp"

// How many times larger the picture is shown on a full screen of that size: the most that
// leaves the game a window of at least START_WIDTH×START_HEIGHT, and 1 on a smaller screen.
int full_screen_scale(int width, int height);

// Whether the window fills the screen, and the way to ask for the other: SDL's window in the
// game, a flag in tests.
class WindowMode {
 public:
  virtual ~WindowMode() = default;
  virtual bool full() const = 0;
  virtual void toggle() = 0;
};

// SDL's desktop kind of full screen: the window takes the screen as it is, with no mode change,
// and has its former size again when it leaves.
class SdlWindowMode final : public WindowMode {
 public:
  explicit SdlWindowMode(SDL_Window* window) : window_(window) {}
  bool full() const override;
  void toggle() override;

 private:
  SDL_Window* window_;
};

// The window's screen, magnified in full screen: there the frame is painted on a surface of
// the window's size divided by the scale (rounded down), and each part it shows is copied that
// many times larger onto the window's surface, the few pixels right of and below it in the
// background's colour. In a window, and in full screen where the scale is 1, the window's own
// surface and presents, untouched.
class MagnifyingScreen final : public Screen {
 public:
  MagnifyingScreen(Screen& window, WindowMode& mode) : window_(window), mode_(mode) {}
  SDL_Surface* surface() override;
  bool present(const std::vector<SDL_Rect>& parts) override;
  void toggle_full_screen() override { mode_.toggle(); }
  SDL_Point picture_size(SDL_Point window) const override;

 private:
  int scale_for(int width, int height) const {
    return mode_.full() ? full_screen_scale(width, height) : 1;
  }

  Screen& window_;
  WindowMode& mode_;
  // This frame's, from surface() to present().
  SDL_Surface* whole_ = nullptr;
  int scale_ = 1;
  Surface picture_;
  std::vector<SDL_Rect> shown_;
};
