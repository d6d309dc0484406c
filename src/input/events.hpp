#pragma once

// What a frame receives from the window system, already reduced to what the game handles.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include <array>
#include <map>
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

// How far a pad's stick must lean to press its way, and how near the middle it must come back
// before that way can press again: the gap between them keeps a stick resting at the edge of
// its dead zone from pressing over and over. SDL's axes run from -32768 to 32767.
constexpr int STICK_PRESS = 16000;
constexpr int STICK_RELEASE = 8000;

// The way each pad's left stick leans now, on each axis (-1, 0 or 1), from one frame's events
// to the next.
struct StickLeanings {
  std::map<SDL_JoystickID, std::array<int, 2>> of_pad;
};

// F11, or Enter with Alt held: the window's full screen, toggled by the shell. Its press
// (not its auto-repeats) is no key of the game's: translate_events leaves it out.
bool toggles_full_screen(const SDL_Event& e);

// Pairs each key-down with the text input that SDL sends right after it, drops auto-repeats and
// their text, and turns text that arrives on its own (compose keys, input methods) into a press
// with no key code; text SDL cut into pieces is joined again. The keypad's Enter and digits
// come as the main keyboard's, with the text they typed. A game controller's d-pad and left
// stick press the arrow keys (the stick once as it leans past STICK_PRESS), A and Start press
// Enter and B Backspace, all with no text. Everything the game does not handle is left out, and
// so is what toggles full screen.
std::vector<Event> translate_events(const std::vector<SDL_Event>& raw, StickLeanings& sticks);
