#pragma once

// Choices that depend on the video driver SDL picked, made once SDL has started.

#include <string_view>

// The value for SDL_HINT_FRAMEBUFFER_ACCELERATION, or null to leave SDL its own choice. Under
// X11, "0" keeps the window surface on plain shared memory, where SDL would otherwise move it
// onto (software) OpenGL at many times the CPU cost. Wayland has no framebuffer of its own: with
// "0" there, SDL never hands out a window surface and the window is never shown.
constexpr const char* framebuffer_acceleration_for(std::string_view driver) {
  return driver == "x11" ? "0" : nullptr;
}
