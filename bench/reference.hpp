#pragma once

// What the programs the game is measured against share with the game: the window opened as the
// game opens it, and the game's own clock and frame pacer (shell/clock), so that they cost what
// the game's platform costs and wake up when the game would.

#include <SDL2/SDL.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "shell/clock.hpp"
#include "shell/video.hpp"

// SDL started and a window of that size opened, with the game's choice of window surface for
// the driver SDL picked; null when either failed.
inline SDL_Window* open_window(const char* title, int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (const char* hint = driver != nullptr ? framebuffer_acceleration_for(driver) : nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint);
  }
  return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                          0);
}

// Takes every queued event: true once the window was closed. `window_event` is set when any
// window event came, after which the window may have lost its picture.
inline bool window_closed(bool* window_event = nullptr) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_WINDOWEVENT && window_event != nullptr) *window_event = true;
  }
  return false;
}

// When each frame was presented, in nanoseconds on the clock, kept when a file is named for
// them and written there one a line when the program ends.
class PresentLog {
 public:
  PresentLog(const char* path, const Clock& clock) : path_(path), clock_(clock) {
    if (path_ != nullptr) times_.reserve(1 << 16);
  }
  void presented() {
    if (path_ != nullptr) times_.push_back(clock_.nanoseconds());
  }
  void write() const {
    if (path_ == nullptr) return;
    std::ofstream log(path_);
    for (const std::int64_t t : times_) log << t << '\n';
  }

 private:
  const char* path_;
  const Clock& clock_;
  std::vector<std::int64_t> times_;
};
