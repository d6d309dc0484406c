#include "input/events.hpp"

#include <SDL2/SDL_gamecontroller.h>

#include <cstdlib>
#include <cstring>

namespace {

// SDL cuts long text (an input method's commit) into events of at most this many bytes, never
// inside a code point; a piece this close to the limit may have been cut, and the next piece
// then belongs to the same press.
constexpr size_t TEXT_PIECE_MAX = sizeof(SDL_TextInputEvent::text) - 1;
constexpr size_t LONGEST_CODE_POINT = 4;

bool may_continue(const std::string& text) {
  return text.size() + LONGEST_CODE_POINT > TEXT_PIECE_MAX;
}

// The keypad's Enter and digits do what the main keyboard's do wherever the rules read keys.
SDL_Keycode main_key_of(SDL_Keycode key) {
  if (key == SDLK_KP_ENTER) return SDLK_RETURN;
  if (key == SDLK_KP_0) return SDLK_0;
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return SDLK_1 + (key - SDLK_KP_1);
  return key;
}

SDL_Keycode key_of_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDLK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDLK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDLK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDLK_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return SDLK_RETURN;
    case SDL_CONTROLLER_BUTTON_B: return SDLK_BACKSPACE;
    default: return SDLK_UNKNOWN;
  }
}

// The arrow key the left stick presses as it leans past STICK_PRESS, or SDLK_UNKNOWN; `leanings`
// keeps the way each axis leans until it comes back inside STICK_RELEASE.
SDL_Keycode key_of_stick(const SDL_ControllerAxisEvent& motion, StickLeanings& leanings) {
  const bool across = motion.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && motion.axis != SDL_CONTROLLER_AXIS_LEFTY) return SDLK_UNKNOWN;
  int& lean = leanings.of_pad[motion.which][across ? 0 : 1];
  const int value = motion.value;
  const int way = value >= STICK_PRESS ? 1 : value <= -STICK_PRESS ? -1 : 0;
  if (way != 0 && way != lean) {
    lean = way;
    if (across) return way > 0 ? SDLK_RIGHT : SDLK_LEFT;
    return way > 0 ? SDLK_DOWN : SDLK_UP;  // SDL's vertical axes grow downwards
  }
  if (std::abs(value) < STICK_RELEASE) lean = 0;
  return SDLK_UNKNOWN;
}

}  // namespace

bool toggles_full_screen(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  return key == SDLK_F11 ||
         ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0);
}

std::vector<Event> translate_events(const std::vector<SDL_Event>& raw, StickLeanings& sticks) {
  std::vector<Event> events;
  // Where the next text input goes. Only the event right after a key-down (or right after a
  // piece of cut text) continues a press; any other event in between ends it.
  enum class TextGoesTo { NEW_PRESS, LAST_PRESS, NOWHERE };
  TextGoesTo next_text = TextGoesTo::NEW_PRESS;

  for (const SDL_Event& e : raw) {
    const TextGoesTo text_goes_to = next_text;
    next_text = TextGoesTo::NEW_PRESS;

    switch (e.type) {
      case SDL_QUIT: events.push_back({Event::Kind::CLOSE, 0, 0, {}}); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          events.push_back({Event::Kind::RESIZE, e.window.data1, e.window.data2, {}});
        }
        break;
      case SDL_AUDIODEVICEREMOVED:
        // A device that was not open comes with `which` 0; the game opens one output and no
        // capture device, so any other output removal is the game's.
        if (e.adevice.iscapture == 0 && e.adevice.which != 0) {
          events.push_back({Event::Kind::AUDIO_LOST, 0, 0, {}});
        }
        break;
      case SDL_KEYDOWN:
        // A held key types nothing more. A press that toggles full screen is the shell's: Alt+Enter
        // must not also enter a name.
        if (e.key.repeat != 0 || toggles_full_screen(e)) {
          next_text = TextGoesTo::NOWHERE;
        } else {
          events.push_back({Event::Kind::KEY, 0, 0, {main_key_of(e.key.keysym.sym), ""}});
          next_text = TextGoesTo::LAST_PRESS;
        }
        break;
      case SDL_TEXTINPUT: {
        const std::string piece(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        if (text_goes_to == TextGoesTo::LAST_PRESS) {
          events.back().key.text += piece;
        } else if (text_goes_to == TextGoesTo::NEW_PRESS) {
          events.push_back({Event::Kind::KEY, 0, 0, {SDLK_UNKNOWN, piece}});
        }
        if (may_continue(piece)) {
          next_text =
              text_goes_to == TextGoesTo::NOWHERE ? TextGoesTo::NOWHERE : TextGoesTo::LAST_PRESS;
        }
        break;
      }
      // A pad types nothing: text right after one of its presses is a press of its own.
      case SDL_CONTROLLERBUTTONDOWN:
        if (const SDL_Keycode key = key_of_button(e.cbutton.button); key != SDLK_UNKNOWN) {
          events.push_back({Event::Kind::KEY, 0, 0, {key, ""}});
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (const SDL_Keycode key = key_of_stick(e.caxis, sticks); key != SDLK_UNKNOWN) {
          events.push_back({Event::Kind::KEY, 0, 0, {key, ""}});
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: sticks.of_pad.erase(e.cdevice.which); break;
      default: break;
    }
  }
  return events;
}
