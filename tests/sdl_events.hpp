#pragma once

// SDL's events as a test hands them to the input layer or the loop, made as SDL makes them.

#include <SDL2/SDL.h>

#include <cstring>

inline SDL_Event key_down(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

inline SDL_Event key_up(SDL_Keycode key) {
  SDL_Event e = key_down(key);
  e.type = SDL_KEYUP;
  return e;
}

inline SDL_Event text_input(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

inline SDL_Event window_event(Uint8 what, int width = 0, int height = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = width;
  e.window.data2 = height;
  return e;
}

inline SDL_Event size_changed(int width, int height) {
  return window_event(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}
