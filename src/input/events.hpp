#pragma once

// What a frame receives from the window system, already reduced to what the game handles.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

struct KeyPress {
  SDL_Keycode key = SDLK_UNKNOWN;
  std::string text;  // UTF-8 typed by the press; empty for keys that type nothing
};

struct Event {
  // AUDIO_LOST: the opened output device went away (a sound server stopped).
  enum class Kind { CLOSE, RESIZE, KEY, AUDIO_LOST };
  Kind kind = Kind::KEY;
  int width = 0;  // RESIZE only
  int height = 0;
  KeyPress key;  // KEY only
};

// Pairs each key-down with the text input that SDL sends right after it, drops auto-repeats and
// their text, and turns text that arrives on its own (compose keys, input methods) into a press
// with no key code; text SDL cut into pieces is joined again. Everything the game does not
// handle is left out.
std::vector<Event> translate_events(const std::vector<SDL_Event>& raw);
