#pragma once

// The game controllers plugged in. SDL queues a controller's buttons and sticks only while it is
// open, so each one is opened as it comes (those plugged in before start-up come the same way)
// and closed as it goes.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <vector>

class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();

  // Opens the controllers added and closes those removed in one frame's events.
  void follow(const std::vector<SDL_Event>& raw);
  int open_count() const { return static_cast<int>(open_.size()); }

 private:
  std::vector<SDL_GameController*> open_;
};
